#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/geom/geometry.h"

namespace engine::swf {

// Bounds-checked reader of SWF bytes and bit fields. A read past the end
// yields zeros and marks the reader failed, so callers check ok() once after
// a group of reads instead of after each one.
class Reader {
 public:
  Reader() = default;
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t u8();
  // Fast paths inline: tag headers alone are hundreds of thousands of
  // reads in a large movie.
  std::uint16_t u16() {
    if (!ok_ || size_ - pos_ < 2) return u16Slow();
    bit_ = 0;
    std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  std::uint32_t u32() {
    if (!ok_ || size_ - pos_ < 4) return u32Slow();
    bit_ = 0;
    const std::uint8_t* p = data_ + pos_;
    pos_ += 4;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
  float fixed8() { return s16() / 256.0f; }  // 8.8 signed
  std::uint32_t ub(int bits) {
    // Fast path, inline: the field lies within the data. Its bytes are read
    // as one big-endian word of eight, the data's last eight where fewer
    // are left (a place tag's matrix is mostly in its last eight bytes).
    std::size_t bit = bit_ ? (pos_ - 1) * 8 + static_cast<std::size_t>(bit_) : pos_ * 8;
    if (ok_ && bits > 0 && bits <= 32 && size_ >= 8 && bit + static_cast<std::size_t>(bits) <= size_ * 8) {
      std::size_t at = bit / 8, shift = bit % 8;
      if (at + 8 > size_) {
        shift += (at + 8 - size_) * 8;
        at = size_ - 8;
      }
      const std::uint64_t word = bigEndian64(data_ + at);
      std::uint32_t v = static_cast<std::uint32_t>((word << shift) >> (64 - bits));
      bit += static_cast<std::size_t>(bits);
      pos_ = (bit + 7) / 8;
      bit_ = static_cast<int>(bit % 8);
      return v;
    }
    return ubSlow(bits);
  }
  std::int32_t sb(int bits) {
    if (bits <= 0) return 0;
    std::uint32_t v = ub(bits);
    if (bits < 32 && (v >> (bits - 1)) & 1u) v |= ~0u << bits;
    return static_cast<std::int32_t>(v);
  }
  float fb(int bits) { return sb(bits) / 65536.0f; }  // 16.16 signed
  void align() { bit_ = 0; }

  // A zero-terminated string; the rest of the data when the zero is missing.
  std::string_view string();
  void skip(std::size_t n);
  // A reader over the next n bytes (fewer if the data ends), and skips them.
  Reader sub(std::size_t n) {
    bit_ = 0;
    if (!ok_) return Reader(data_ + pos_, 0);
    std::size_t take = n < size_ - pos_ ? n : size_ - pos_;
    Reader r(data_ + pos_, take);
    pos_ += take;
    if (take < n) ok_ = false;
    return r;
  }

  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
  const std::uint8_t* here() const { return data_ + pos_; }
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ >= size_; }
  void fail() { ok_ = false; }

 private:
  friend Matrix readMatrix(Reader& r);

  std::uint16_t u16Slow();
  std::uint32_t u32Slow();
  [[gnu::noinline]] std::uint32_t ubSlow(int bits);
  static std::uint64_t bigEndian64(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap64(w);
#else
    w = 0;
    for (int i = 0; i < 8; ++i) w = w << 8 | p[i];
    return w;
#endif
  }

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0, pos_ = 0;
  int bit_ = 0;  // bits already used of data_[pos_ - 1]; 0 when aligned
  bool ok_ = true;
};

// The common compound fields.
struct TwipRect {
  std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};
TwipRect readRect(Reader& r);
Matrix readMatrix(Reader& r);
Rgba readRgb(Reader& r);
Rgba readRgba(Reader& r);
// CXFORM (withAlpha false) or CXFORMWITHALPHA.
ColorTransform readColorTransform(Reader& r, bool withAlpha);

}  // namespace engine::swf
