/*
 * Serialises filters into the list that a placement carries: a count byte, then each filter's kind
 * followed by the fields of that kind in file order. The small helpers convert numbers to the
 * fixed-point and float forms those fields use. There are no lengths between filters, so a reader
 * finds the next one only if each field has its exact size.
 */
#include "tools/swfwriter/filter_writer.h"

#include <bit>
#include <cmath>

namespace swfwriter {
namespace {

void color(BitWriter& w, const Rgba& c) {
  w.u8(c.r);
  w.u8(c.g);
  w.u8(c.b);
  w.u8(c.a);
}
// 16.16 fixed point: 0.8 becomes 52429. Going through a signed integer keeps negative values in
// two's complement.
void fixed(BitWriter& w, double v) { w.u32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536)))); }
void fixed8(BitWriter& w, double v) { w.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 256)))); }
void real(BitWriter& w, float v) { w.u32(std::bit_cast<std::uint32_t>(v)); }

// Packs the switches into the high bits and the passes below. Where onTop exists it takes bit
// 0x10, leaving four bits for passes instead of five.
void flags(BitWriter& w, const FilterRecord& f, bool withOnTop) {
  int b = (f.inner ? 0x80 : 0) | (f.knockout ? 0x40 : 0) | (f.compositeSource ? 0x20 : 0);
  b |= withOnTop ? (f.onTop ? 0x10 : 0) | (f.passes & 0x0F) : (f.passes & 0x1F);
  w.u8(static_cast<std::uint8_t>(b));
}

}  // namespace

std::vector<std::uint8_t> filterList(const std::vector<FilterRecord>& filters) {
  BitWriter w;
  w.u8(static_cast<std::uint8_t>(filters.size()));
  for (const FilterRecord& f : filters) {
    w.u8(f.kind);
    switch (f.kind) {
      case 0:  // drop shadow
      case 2:  // glow
        color(w, f.color);
        fixed(w, f.blurX);
        fixed(w, f.blurY);
        if (f.kind == 0) {
          fixed(w, f.angle);
          fixed(w, f.distance);
        }
        fixed8(w, f.strength);
        flags(w, f, false);
        break;
      case 1:
        fixed(w, f.blurX);
        fixed(w, f.blurY);
        // Blur keeps its passes in the top five bits: 3 passes are written as 24.
        w.u8(static_cast<std::uint8_t>((f.passes & 0x1F) << 3));
        break;
      case 3:  // bevel
      case 4:  // gradient glow
      case 7:  // gradient bevel
        if (f.kind == 3) {
          color(w, f.color);
          color(w, f.highlight);
        } else {
          w.u8(static_cast<std::uint8_t>(f.stops.size()));
          for (const Rgba& c : f.stops) color(w, c);
          // All the colours come before all the ratios; a stop without a ratio gets 0, so both
          // runs have equal length.
          for (std::size_t i = 0; i < f.stops.size(); ++i) w.u8(i < f.ratios.size() ? f.ratios[i] : 0);
        }
        fixed(w, f.blurX);
        fixed(w, f.blurY);
        fixed(w, f.angle);
        fixed(w, f.distance);
        fixed8(w, f.strength);
        flags(w, f, true);
        break;
      case 5:  // convolution
        w.u8(f.matrixX);
        w.u8(f.matrixY);
        real(w, f.divisor);
        real(w, f.bias);
        // Every cell given is written, so there must be matrixX times matrixY of them for the
        // fields after them to be read correctly.
        for (float v : f.matrix) real(w, v);
        color(w, f.color);
        w.u8(static_cast<std::uint8_t>((f.clamp ? 0x02 : 0) | (f.preserveAlpha ? 0x01 : 0)));
        break;
      case 6:  // colour matrix
        // The file has no count here, so exactly 20 values are written, with zeros for missing
        // ones.
        for (int i = 0; i < 20; ++i) real(w, i < static_cast<int>(f.matrix.size()) ? f.matrix[static_cast<std::size_t>(i)] : 0);
        break;
      default: break;
    }
  }
  return w.take();
}

}  // namespace swfwriter
