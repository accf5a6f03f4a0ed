#include "movie/flash_header.h"

#include <windows.h>

#include <vector>

#include "movie/in_file.h"

namespace movie {

namespace {

// Reads the unsigned field of bits bits that starts at bit position first,
// counted from the top bit of bytes[0].
std::uint32_t bitField(const std::uint8_t* bytes, int first, int bits) {
  std::uint32_t value = 0;
  for (int i = first; i < first + bits; ++i) {
    value = value << 1 | ((bytes[i / 8] >> (7 - i % 8)) & 1u);
  }
  return value;
}

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Header, the largest frame rectangle (17 bytes), rate, count, the first tag's
// record header and three bytes of its body.
constexpr size_t kHeaderBytes = 8 + 17 + 2 + 2 + 2 + 3;

}  // namespace

FlashHeader getFlashHeader(const std::string& givenPath, const ReaderRules& rules) {
  std::string path = rules.cutPathAtNul ? givenPath.substr(0, givenPath.find('\0')) : givenPath;
  if (!isFile(path)) return {status::NoFile};

  InFile file;
  std::vector<std::uint8_t> got;
  std::uint32_t error = file.open(path);
  if (!error) error = file.read(0, kHeaderBytes, got);
  if (error) {
    WriteErrorLog(rules.log, "getFlashHeader", errorFromWin32(error));
    return {status::Error};
  }
  if (got.size() < 3 || got[0] != 'F' || got[1] != 'W' || got[2] != 'S') return {status::NotSwf};

  // A file that ends inside these fields reads as if zero bytes followed.
  std::uint8_t b[kHeaderBytes] = {};
  std::copy(got.begin(), got.end(), b);
  int nbits = static_cast<int>(b[8] >> 3);
  int r = (4 * nbits + 5) / 8 + 1;
  const std::uint8_t* rect = b + 8;

  FlashHeader h;
  h.Status = status::Read;
  h.Version = b[3];
  h.FileLength = static_cast<std::int32_t>(le32(b + 4));
  h.Width = static_cast<std::int32_t>(bitField(rect, 5 + nbits, nbits) / 20);
  h.Height = static_cast<std::int32_t>(bitField(rect, 5 + 3 * nbits, nbits) / 20);
  h.FrameRate = b[9 + r];
  h.FrameCount = static_cast<std::uint16_t>(b[10 + r] | b[11 + r] << 8);
  h.BackRed = b[14 + r];
  h.BackGreen = b[15 + r];
  h.BackBlue = b[16 + r];
  return h;
}

std::int32_t Bin2Dec(std::string_view bits, const ErrorLog& log) {
  std::int64_t value = 0;
  for (char c : bits) {
    DWORD fault = c != '0' && c != '1' ? ERROR_INVALID_DATA
                  : value > (INT32_MAX - (c - '0')) / 2 ? ERROR_ARITHMETIC_OVERFLOW
                                                        : ERROR_SUCCESS;
    if (fault) {
      WriteErrorLog(log, "Bin2Dec", errorFromWin32(fault));
      return -1;
    }
    value = value * 2 + (c - '0');
  }
  return static_cast<std::int32_t>(value);
}

std::string Dec2Bin(std::uint8_t value) {
  std::string digits(8, '0');
  for (int i = 0; i < 8; ++i) {
    if (value & (0x80 >> i)) digits[static_cast<size_t>(i)] = '1';
  }
  return digits;
}

}  // namespace movie
