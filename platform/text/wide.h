#pragma once
#include <string>
#include <string_view>

// Our strings are UTF-8 std::string everywhere. These are the two conversion
// points: UTF-16 for the Win32 W entry points, and the system's ANSI code page
// for the bytes of the files the system writes (settings, logs, note
// trailers, HTML, favourites).
namespace platform {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

std::string toAnsi(std::string_view utf8);
std::string fromAnsi(std::string_view ansi);

}  // namespace platform
