/*
 * Packs bit fields and whole bytes into one growing buffer. Bit fields follow each other without
 * gaps, while the byte writers first move to a byte boundary, leaving unused bits zero.
 */
#include "tools/swfwriter/bit_writer.h"

namespace swfwriter {

void BitWriter::ub(std::uint32_t value, int bits) {
  for (int i = bits - 1; i >= 0; --i) {
    // A byte is added when its first bit is written, so aligning needs no padding write.
    if (bitPos_ == 0) data_.push_back(0);
    if ((value >> i) & 1u) data_.back() |= static_cast<std::uint8_t>(0x80u >> bitPos_);
    bitPos_ = (bitPos_ + 1) % 8;
  }
}

void BitWriter::sb(std::int32_t value, int bits) {
  // Keeps the low bits of the two's complement: -3 in 4 bits is 1101. Width 32 is separate because
  // shifting by 32 is undefined.
  ub(static_cast<std::uint32_t>(value) & (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1)), bits);
}

void BitWriter::align() { bitPos_ = 0; }

void BitWriter::u8(std::uint8_t v) {
  align();
  data_.push_back(v);
}
void BitWriter::u16(std::uint16_t v) {
  u8(v & 0xFF);
  u8(v >> 8);
}
void BitWriter::u32(std::uint32_t v) {
  u16(v & 0xFFFF);
  u16(v >> 16);
}
void BitWriter::bytes(const std::vector<std::uint8_t>& b) {
  align();
  data_.insert(data_.end(), b.begin(), b.end());
}
void BitWriter::string(const char* s) {
  while (*s) u8(static_cast<std::uint8_t>(*s++));
  u8(0);
}

std::vector<std::uint8_t> BitWriter::take() {
  align();
  return std::move(data_);
}

int BitWriter::signedBits(std::initializer_list<std::int32_t> values) {
  int bits = 1;
  for (std::int32_t v : values) {
    // Inverting a negative counts its magnitude bits: -8 becomes 7, three bits plus the sign,
    // while 8 needs five.
    std::uint32_t m = v < 0 ? ~static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
    int n = 1;
    while (m) {
      ++n;
      m >>= 1;
    }
    if (n > bits) bits = n;
  }
  return bits;
}

int BitWriter::unsignedBits(std::initializer_list<std::uint32_t> values) {
  int bits = 0;
  for (std::uint32_t v : values) {
    int n = 0;
    while (v) {
      ++n;
      v >>= 1;
    }
    if (n > bits) bits = n;
  }
  return bits;
}

}  // namespace swfwriter
