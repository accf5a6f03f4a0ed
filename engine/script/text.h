#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::script {

// Script strings are UTF-8; String methods count UTF-16 units as Flash does.
// A byte that is not part of valid UTF-8 counts as one unit (read as
// Latin-1), so no input is ever rejected.
std::u16string toUtf16(std::string_view s);
std::string fromUtf16(std::u16string_view s);
std::size_t utf16Length(std::string_view s);
std::string fromCodeUnit(std::uint32_t unit);
bool isAscii(std::string_view s);
// Bytes as Flash 6+ reads them as UTF-8: a sequence cut by a wrong byte is
// U+FFFD (the wrong byte goes with it), a lone continuation byte is that
// Latin-1 character, and 0xF8 and up end the text.
std::string decodeFlashUtf8(std::string_view bytes);
bool isValidUtf8(std::string_view s);

}  // namespace engine::script
