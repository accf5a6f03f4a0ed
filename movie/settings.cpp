#include "movie/settings.h"

#include <windows.h>

#include "platform/text/wide.h"

namespace movie {

namespace {

// Values were always read into a buffer of 254 ANSI bytes.
constexpr size_t kMaxValueBytes = 253;

// Cuts an ANSI text to at most max bytes without splitting a double-byte
// character.
std::string cutAnsi(std::string ansi, size_t max) {
  size_t end = 0;
  while (end < ansi.size()) {
    size_t next = end + (IsDBCSLeadByte(static_cast<BYTE>(ansi[end])) ? 2 : 1);
    if (next > max) break;
    end = next;
  }
  ansi.resize(end);
  return ansi;
}

}  // namespace

std::string ReadIni(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& defaultValue, IniCase letterCase) {
  // The W function reads the same ANSI file and takes any path; a character
  // is at least one ANSI byte, so this buffer always holds enough to cut from.
  wchar_t buffer[kMaxValueBytes + 1];
  DWORD n = GetPrivateProfileStringW(platform::widen(section).c_str(),
                                     platform::widen(key).c_str(),
                                     platform::widen(defaultValue).c_str(), buffer,
                                     kMaxValueBytes + 1, platform::widen(path).c_str());
  std::wstring value(buffer, n);
  if (letterCase == IniCase::Upper && !value.empty()) {
    CharUpperBuffW(value.data(), static_cast<DWORD>(value.size()));
  }
  return platform::fromAnsi(cutAnsi(platform::toAnsi(platform::narrow(value)), kMaxValueBytes));
}

bool WriteIni(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value) {
  return WritePrivateProfileStringW(platform::widen(section).c_str(), platform::widen(key).c_str(),
                                    platform::widen(value).c_str(), platform::widen(path).c_str());
}

}  // namespace movie
