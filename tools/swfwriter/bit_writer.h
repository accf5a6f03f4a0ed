#pragma once
#include <cstdint>
#include <vector>

namespace swfwriter {

// Writes SWF bit fields (most significant bit first) and little-endian bytes.
class BitWriter {
 public:
  void ub(std::uint32_t value, int bits);
  void sb(std::int32_t value, int bits);
  void align();

  void u8(std::uint8_t v);
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void bytes(const std::vector<std::uint8_t>& b);
  void string(const char* s);  // with its terminating zero

  const std::vector<std::uint8_t>& data() const { return data_; }
  std::vector<std::uint8_t> take();

  // Bits a signed field needs to hold every value given.
  static int signedBits(std::initializer_list<std::int32_t> values);
  static int unsignedBits(std::initializer_list<std::uint32_t> values);

 private:
  std::vector<std::uint8_t> data_;
  int bitPos_ = 0;  // bits used in the last byte, 0 when aligned
};

}  // namespace swfwriter
