#include "engine/render/paint_bitmap.h"

#include <algorithm>
#include <cmath>

#include "engine/render/pixel.h"

namespace engine::render {
namespace {

// Texel positions step along a row in 32.32 fixed point: the same texels
// as evaluating each pixel in floats, without a float-to-int conversion
// per pixel, and no drift a span could show.
constexpr double kUnit = 4294967296.0;
// Positions beyond this are taken there: far enough that no wrap or clamp
// changes, near enough for the fixed point.
constexpr double kFar = double(1 << 24);

// (NaN goes to -kFar.)
std::int64_t fixed(double v) { return std::int64_t((v > -kFar ? (v < kFar ? v : kFar) : -kFar) * kUnit); }

// The texel index of a coordinate, wrapped or clamped into 0..size-1.
int place(std::int64_t f, int size, bool repeat) {
  int i = int(f >> 32);
  if (unsigned(i) < unsigned(size)) return i;
  if (!repeat) return i < 0 ? 0 : size - 1;
  i %= size;
  return i < 0 ? i + size : i;
}

// Both weights in one sum, so that equal texels come back unchanged.
std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  std::uint32_t rb = ((a & 0x00FF00FF) * (256 - f) + (b & 0x00FF00FF) * f) >> 8 & 0x00FF00FF;
  std::uint32_t ag = ((a >> 8 & 0x00FF00FF) * (256 - f) + (b >> 8 & 0x00FF00FF) * f) & 0xFF00FF00;
  return rb | ag;
}

void nearest(const Surface& s, bool repeat, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int n,
             std::uint32_t* out) {
  for (int i = 0; i < n; ++i, u += du, v += dv)
    out[i] = s.pixels[std::size_t(place(v, s.height, repeat)) * std::size_t(s.stride) + std::size_t(place(u, s.width, repeat))];
}

// Bilinear between the four nearest texel centres, 8-bit weights.
void bilinear(const Surface& s, bool repeat, std::int64_t u, std::int64_t v, std::int64_t du, std::int64_t dv, int n,
              std::uint32_t* out) {
  const std::int64_t one = std::int64_t(1) << 32;
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    int u0 = place(u, s.width, repeat), u1 = place(u + one, s.width, repeat);
    const std::uint32_t* top = s.pixels + std::size_t(place(v, s.height, repeat)) * std::size_t(s.stride);
    const std::uint32_t* bottom = s.pixels + std::size_t(place(v + one, s.height, repeat)) * std::size_t(s.stride);
    std::uint32_t wu = std::uint32_t(u >> 24) & 255, wv = std::uint32_t(v >> 24) & 255;
    out[i] = lerp(lerp(top[u0], top[u1], wu), lerp(bottom[u0], bottom[u1], wu), wv);
  }
}

}  // namespace

void fetchBitmapSpan(const Paint& p, Point at, int n, std::uint32_t* out) {
  const Surface& s = *p.bitmap;
  // A smoothed paint samples around texel centres, half a texel in.
  const double half = p.smooth ? 0.5 : 0;
  const double dx = p.toPaint.a, dy = p.toPaint.b;
  std::int64_t u = fixed(at.x - half), v = fixed(at.y - half);
  std::int64_t du = fixed(dx), dv = fixed(dy);
  // Steps that would leave the fixed point's range are taken per pixel.
  if (!(std::fabs(at.x + dx * n) < kFar && std::fabs(at.y + dy * n) < kFar)) {
    auto sample = p.smooth ? bilinear : nearest;
    for (int i = 0; i < n; ++i)
      sample(s, p.repeat, fixed(at.x + dx * i - half), fixed(at.y + dy * i - half), 0, 0, 1, out + i);
  } else if (p.smooth) {
    bilinear(s, p.repeat, u, v, du, dv, n, out);
  } else {
    nearest(s, p.repeat, u, v, du, dv, n, out);
  }
  if (p.bitmapTransform.isIdentity()) return;
  // A transparent texel stays transparent: an added alpha does not bring
  // out the black behind it (the corpus's color-transform-add80-alpha).
  for (int i = 0; i < n; ++i)
    if (out[i]) out[i] = premultiply(p.bitmapTransform.apply(unpremultiply(out[i])));
}

}  // namespace engine::render
