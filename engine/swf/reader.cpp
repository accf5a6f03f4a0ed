/*
 * Reads little-endian numbers, bit fields, strings and small SWF records from a byte range. A read
 * past the end clears `ok_`, which nothing here sets again, so callers may read several fields and
 * test once. While bits are being read, `pos_` is already past the byte in use and `bit_` counts
 * the bits taken from it; byte reads drop the rest of that byte.
 */
#include "engine/swf/reader.h"

namespace engine::swf {

std::uint8_t Reader::u8() {
  bit_ = 0;
  if (!ok_ || pos_ >= size_) {
    ok_ = false;
    return 0;
  }
  return data_[pos_++];
}

std::uint16_t Reader::u16Slow() {
  std::uint16_t lo = u8();
  std::uint16_t v = static_cast<std::uint16_t>(lo | u8() << 8);
  return ok_ ? v : 0;
}

std::uint32_t Reader::u32Slow() {
  std::uint32_t lo = u16();
  std::uint32_t v = lo | static_cast<std::uint32_t>(u16()) << 16;
  return ok_ ? v : 0;
}

std::uint32_t Reader::ubSlow(int bits) {
  std::uint32_t v = 0;
  for (int i = 0; i < bits; ++i) {
    if (bit_ == 0) {
      if (!ok_ || pos_ >= size_) {
        ok_ = false;
        return 0;
      }
      ++pos_;
    }
    // With the byte B4, three bits give 101, which is 5; five more give 10100, which is 20, and
    // `bit_` is back at 0.
    v = v << 1 | ((data_[pos_ - 1] >> (7 - bit_)) & 1u);
    bit_ = (bit_ + 1) & 7;
  }
  return v;
}

std::string_view Reader::string() {
  bit_ = 0;
  if (!ok_) return {};
  std::size_t start = pos_;
  while (pos_ < size_ && data_[pos_] != 0) ++pos_;
  std::string_view s(reinterpret_cast<const char*>(data_ + start), pos_ - start);
  // A string without its zero byte ends with the data and is not an error.
  if (pos_ < size_) ++pos_;
  return s;
}

void Reader::skip(std::size_t n) {
  bit_ = 0;
  if (!ok_ || n > size_ - pos_) {
    ok_ = false;
    pos_ = size_;
    return;
  }
  pos_ += n;
}

TwipRect readRect(Reader& r) {
  r.align();
  int n = static_cast<int>(r.ub(5));
  TwipRect t;
  t.xMin = r.sb(n);
  t.xMax = r.sb(n);
  t.yMin = r.sb(n);
  t.yMax = r.sb(n);
  r.align();
  return t;
}

namespace {

Matrix readMatrixFields(Reader& r) {
  Matrix m;
  if (r.ub(1)) {
    int n = static_cast<int>(r.ub(5));
    m.a = r.fb(n);
    m.d = r.fb(n);
  }
  if (r.ub(1)) {
    int n = static_cast<int>(r.ub(5));
    m.b = r.fb(n);
    m.c = r.fb(n);
  }
  int n = static_cast<int>(r.ub(5));
  m.tx = static_cast<float>(r.sb(n));
  m.ty = static_cast<float>(r.sb(n));
  r.align();
  return m;
}

}  // namespace

// Every place tag that moves an object has one: its fields read with one
// bit cursor of our own, stored back once. A matrix reaching past the data
// is read field by field as before (what a short read leaves is the same).
Matrix readMatrix(Reader& r) {
  r.align();
  if (!r.ok_ || r.size_ < 8) return readMatrixFields(r);
  const std::uint8_t* data = r.data_;
  const std::size_t size = r.size_, end = size * 8;
  std::size_t bit = r.pos_ * 8;
  bool ok = true;
  auto take = [&](int n) -> std::uint32_t {  // n 1 .. 31
    if (bit + static_cast<std::size_t>(n) > end) {
      ok = false;
      return 0;
    }
    std::size_t at = bit / 8, shift = bit % 8;
    if (at + 8 > size) {
      // A load here would pass the end, so the last eight bytes are used with a larger shift: at
      // size 10 and bit 40, byte 5 becomes byte 2 and 24 more bits are shifted out.
      shift += (at + 8 - size) * 8;
      at = size - 8;
    }
    const std::uint32_t v = static_cast<std::uint32_t>((Reader::bigEndian64(data + at) << shift) >> (64 - n));
    bit += static_cast<std::size_t>(n);
    return v;
  };
  auto signedField = [&](int n) -> std::int32_t {
    // For no bits take() would shift by 64, which is undefined.
    if (n == 0) return 0;
    std::uint32_t v = take(n);
    // Sign extension: the five bits 11110 are 30, and filling the upper bits gives -2.
    if ((v >> (n - 1)) & 1u) v |= ~0u << n;
    return static_cast<std::int32_t>(v);
  };
  Matrix m;
  if (take(1)) {
    int n = static_cast<int>(take(5));
    m.a = signedField(n) / 65536.0f;
    m.d = signedField(n) / 65536.0f;
  }
  if (take(1)) {
    int n = static_cast<int>(take(5));
    m.b = signedField(n) / 65536.0f;
    m.c = signedField(n) / 65536.0f;
  }
  int n = static_cast<int>(take(5));
  m.tx = static_cast<float>(signedField(n));
  m.ty = static_cast<float>(signedField(n));
  // `r` has not moved since it was aligned, so the slow path starts again from the same place.
  if (!ok) return readMatrixFields(r);
  r.pos_ = (bit + 7) / 8;
  return m;
}

Rgba readRgb(Reader& r) {
  Rgba c;
  c.r = r.u8();
  c.g = r.u8();
  c.b = r.u8();
  return c;
}

Rgba readRgba(Reader& r) {
  Rgba c = readRgb(r);
  c.a = r.u8();
  return c;
}

ColorTransform readColorTransform(Reader& r, bool withAlpha) {
  r.align();
  ColorTransform cx;
  // The flag for adding comes first, yet the multipliers are stored before the addends. A stored
  // multiplier of 256 stands for 1.0.
  bool hasAdd = r.ub(1), hasMul = r.ub(1);
  int n = static_cast<int>(r.ub(4));
  auto field = [&r, n] { return static_cast<float>(r.sb(n)); };
  if (hasMul) {
    cx.rMul = field() / 256;
    cx.gMul = field() / 256;
    cx.bMul = field() / 256;
    if (withAlpha) cx.aMul = field() / 256;
  }
  if (hasAdd) {
    cx.rAdd = field();
    cx.gAdd = field();
    cx.bAdd = field();
    if (withAlpha) cx.aAdd = field();
  }
  r.align();
  return cx;
}

}  // namespace engine::swf
