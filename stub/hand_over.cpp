/*
 * Lets separate processes find each other and pass on a movie path. InstanceLock detects a second
 * start of the same executable through a named mutex; the path itself travels through one settings
 * entry, written by handOver and emptied by takeHandedOverFile.
 */
#include "stub/hand_over.h"

#include <cstdint>

#include "movie/settings.h"
#include "platform/text/wide.h"

namespace birchlantern {

bool marlowvaneRunning() { return FindWindowW(L"FormWindowClass", L"Marlowvane") != nullptr; }

std::wstring instanceMutexName(const std::string& executablePath) {
  std::wstring path = platform::widen(executablePath);
  CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  // FNV-1a over the UTF-16 units: a fixed-length name whatever the path's length.
  std::uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : path) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ull;
  }
  wchar_t name[64];
  // Two halves of 8 hex digits make a name of 35 characters. The Local prefix limits it to the
  // logon session.
  wsprintfW(name, L"Local\\Birchlantern-%08X%08X", static_cast<unsigned>(hash >> 32),
            static_cast<unsigned>(hash));
  return name;
}

InstanceLock::InstanceLock(const std::string& executablePath) {
  // A start through the short 8.3 name is the same file as one through the long name.
  std::string path = executablePath;
  wchar_t longPath[32768];
  DWORD n = GetLongPathNameW(platform::widen(executablePath).c_str(), longPath, 32768);
  // Zero means failure and a larger number means the buffer was too small; the path then stays as
  // given.
  if (n > 0 && n < 32768) path = platform::narrow(longPath);
  mutex_ = CreateMutexW(nullptr, FALSE, instanceMutexName(path).c_str());
  // Creation also succeeds for an existing name, and only the last error tells the difference, so
  // no other API call may come between. Without a mutex the start counts as the first.
  another_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
}

InstanceLock::~InstanceLock() {
  if (mutex_) CloseHandle(mutex_);
}

void handOver(const std::string& settingsFile, const std::string& moviePath) {
  movie::WriteIni(settingsFile, "OpenFile", "FileName", moviePath);
}

std::string takeHandedOverFile(const std::string& settingsFile) {
  std::string file =
      movie::ReadIni(settingsFile, "OpenFile", "FileName", "", movie::IniCase::Upper);
  // Three units or fewer, such as a bare "C:\", cannot name a movie.
  if (platform::widen(file).size() <= 3 || marlowvaneRunning()) return {};
  movie::WriteIni(settingsFile, "OpenFile", "FileName", "");
  return file;
}

}  // namespace birchlantern
