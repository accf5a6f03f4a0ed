#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "movie/reader_rules.h"

namespace movie {

// The facts about a movie that every program needs before it shows it.
struct FlashHeader {
  std::int16_t Status = 0;  // -1 no file, 0 not "FWS", 1 read, 2 error while reading
  std::int32_t Height = 0;  // pixels
  std::int32_t Width = 0;
  std::uint8_t BackRed = 0;  // the first three bytes of the first tag's body
  std::uint8_t BackGreen = 0;
  std::uint8_t BackBlue = 0;
  std::uint16_t FrameCount = 0;
  std::int32_t FileLength = 0;  // as declared; a note trailer begins there
  std::int16_t FrameRate = 0;   // whole frames per second
  std::uint8_t Version = 0;
};

namespace status {
inline constexpr std::int16_t NoFile = -1, NotSwf = 0, Read = 1, Error = 2;
}

// When Status is not Read every other field is 0. Errors are logged as
// "getFlashHeader" when the rules keep a log.
FlashHeader getFlashHeader(const std::string& path, const ReaderRules& rules = mainReader());

// The value of a text of 0 and 1, most significant first; "" counts as 0.
// Any other character, or a value beyond 32-bit signed, is logged as "Bin2Dec"
// and gives -1.
std::int32_t Bin2Dec(std::string_view bits, const ErrorLog& log = ErrorLog::ofProgram());

// The eight binary digits of a byte, most significant first.
std::string Dec2Bin(std::uint8_t value);

}  // namespace movie
