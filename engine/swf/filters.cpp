/*
 * Turns the filter list of a placement into Filter values and wraps finished lists for sharing.
 * readFilters takes the count and calls readOne for each filter, which reads a kind byte and then
 * the fields in the order that kind stores them. Filters carry no length of their own, so one
 * wrong field size would put every later filter out of step. makeFilterStack gives a list its
 * serial and hands it out as const.
 */
#include "engine/swf/filters.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "engine/swf/reader.h"

namespace engine::swf {
namespace {

FilterColor readColor(Reader& r) {
  FilterColor c;
  c.r = r.u8();
  c.g = r.u8();
  c.b = r.u8();
  c.a = r.u8();
  return c;
}

// Signed 16.16 fixed point: 0x00018000 gives 1.5, and the cast to signed makes 0xFFFF8000 give
// -0.5.
float fixed16(Reader& r) { return static_cast<float>(static_cast<std::int32_t>(r.u32()) / 65536.0); }
float readFloat(Reader& r) {
  float f = std::bit_cast<float>(r.u32());
  return f == f ? f : 0;  // a NaN would spread over the whole layer
}

// The blur, angle, distance and strength that shadows, glows and bevels share.
void readShadowBody(Reader& r, Filter& f, bool angled) {
  f.blurX = fixed16(r);
  f.blurY = fixed16(r);
  if (angled) {
    f.angle = fixed16(r);
    f.distance = fixed16(r);
  }
  f.strength = r.fixed8();
}

// InnerShadow, Knockout, CompositeSource, then OnTop and four bits of
// passes, or five bits of passes.
void readFlags(Reader& r, Filter& f, bool withOnTop) {
  std::uint8_t b = r.u8();
  f.inner = b & 0x80;
  f.knockout = b & 0x40;
  f.compositeSource = b & 0x20;
  if (withOnTop) {
    f.onTop = b & 0x10;
    f.passes = b & 0x0F;
  } else {
    f.passes = b & 0x1F;
  }
}

bool readOne(Reader& r, Filter& f) {
  std::uint8_t id = r.u8();
  if (!r.ok() || id > 7) return false;
  f.kind = static_cast<FilterKind>(id);
  switch (f.kind) {
    case FilterKind::DropShadow:
      f.color = readColor(r);
      readShadowBody(r, f, true);
      readFlags(r, f, false);
      break;
    case FilterKind::Blur:
      f.blurX = fixed16(r);
      f.blurY = fixed16(r);
      // The passes are the upper five bits: a byte of 0x18 means 3.
      f.passes = r.u8() >> 3;
      break;
    case FilterKind::Glow:
      f.color = readColor(r);
      readShadowBody(r, f, false);
      readFlags(r, f, false);
      break;
    case FilterKind::Bevel:
      f.color = readColor(r);
      f.highlight = readColor(r);
      readShadowBody(r, f, true);
      readFlags(r, f, true);
      break;
    case FilterKind::GradientGlow:
    case FilterKind::GradientBevel: {
      std::size_t n = r.u8();
      // Each stop takes four colour bytes and one ratio byte, so 15 stops need 75 bytes.
      if (r.remaining() < n * 5) return false;
      // Stops past the most a script can give are read and dropped.
      f.stopCount = static_cast<std::uint8_t>(std::min<std::size_t>(n, Filter::kMaxStops));
      // All colours come before all ratios, and both loops run to n rather than stopCount so that
      // the reader ends at the shadow fields.
      for (std::size_t i = 0; i < n; ++i) {
        FilterColor c = readColor(r);
        if (i < Filter::kMaxStops) f.stops[i] = c;
      }
      for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t ratio = r.u8();
        if (i < Filter::kMaxStops) f.ratios[i] = ratio;
      }
      readShadowBody(r, f, true);
      readFlags(r, f, true);
      break;
    }
    case FilterKind::Convolution: {
      f.matrixX = r.u8();
      f.matrixY = r.u8();
      f.divisor = readFloat(r);
      f.bias = readFloat(r);
      std::size_t cells = std::size_t{f.matrixX} * f.matrixY;
      // Checked before the resize, as two bytes can ask for 255 * 255 cells. The 5 are the colour
      // and the flags byte that follow the matrix.
      if (!r.ok() || r.remaining() < cells * 4 + 5) return false;
      f.matrix.resize(cells);
      for (float& v : f.matrix) v = readFloat(r);
      f.color = readColor(r);
      std::uint8_t b = r.u8();
      f.clamp = b & 0x02;
      f.preserveAlpha = b & 0x01;
      break;
    }
    case FilterKind::ColorMatrix:
      if (r.remaining() < 80) return false;
      f.matrix.resize(20);
      for (float& v : f.matrix) v = readFloat(r);
      break;
  }
  return r.ok();
}

std::atomic<std::uint32_t> nextSerial{1};

}  // namespace

std::shared_ptr<const FilterStack> makeFilterStack(std::vector<Filter> list) {
  auto stack = std::make_shared<FilterStack>();
  stack->list = std::move(list);
  // Relaxed order is enough: the serials only have to differ, and they order no other memory.
  stack->serial = nextSerial.fetch_add(1, std::memory_order_relaxed);
  return stack;
}

bool readFilters(Reader& r, std::vector<Filter>& out) {
  // Read over the filters already there, keeping their matrices' room: a
  // timeline that places the same list frame after frame allocates nothing.
  int count = r.u8();
  std::size_t n = 0;
  bool ok = r.ok();
  for (int i = 0; ok && i < count; ++i) {
    if (n == out.size()) out.emplace_back();
    Filter& f = out[n];
    // The matrix is taken out before the reset, which would free its storage, and put back empty.
    std::vector<float> matrix = std::move(f.matrix);
    matrix.clear();
    f = Filter{};
    f.matrix = std::move(matrix);
    ok = readOne(r, f);
    // A filter that fails is not counted, so the resize below drops it half read along with any
    // left over from the list before.
    n += ok;
  }
  out.resize(n);
  return ok;
}

}  // namespace engine::swf
