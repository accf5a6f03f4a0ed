/*
 * Converts between a code page and UTF-16 by calling the Windows function twice, once for the
 * length and once to fill a string of that size. UTF-8 and ANSI meet by way of UTF-16: on code
 * page 936, toAnsi turns the 6 bytes of 未知 into 2 UTF-16 units and then into 4 bytes.
 */
#include "platform/text/wide.h"

#include <windows.h>

namespace platform {

static std::wstring toWide(UINT codePage, std::string_view s) {
  // The Windows call fails on a length of 0, so empty input is answered here.
  if (s.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

static std::string fromWide(UINT codePage, std::wstring_view s) {
  if (s.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, s.data(), static_cast<int>(s.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::wstring widen(std::string_view utf8) { return toWide(CP_UTF8, utf8); }
std::string narrow(std::wstring_view utf16) { return fromWide(CP_UTF8, utf16); }
std::string toAnsi(std::string_view utf8) { return fromWide(CP_ACP, widen(utf8)); }
std::string fromAnsi(std::string_view ansi) { return narrow(toWide(CP_ACP, ansi)); }

}  // namespace platform
