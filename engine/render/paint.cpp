/*
 * Prepares paint colours ahead of drawing: a solid colour is premultiplied once, and gradient
 * stops are expanded into 256 ready colours. The ramp walks its indices upwards, blends the two
 * stops around each one, then applies the colour transform and premultiplies last, so blending and
 * transform both see plain colours.
 */
#include "engine/render/paint.h"

#include <cmath>

#include "engine/render/pixel.h"

namespace engine::render {

Paint Paint::solid(Rgba c) {
  Paint p;
  p.color = premultiply(c);
  return p;
}

namespace {

// sRGB <-> linear light, in 12 bits of linear precision: enough that a
// round trip returns every 8-bit value unchanged.
struct LinearTables {
  std::uint16_t toLinear[256];
  std::uint8_t fromLinear[4096];
  LinearTables() {
    for (int i = 0; i < 256; ++i) {
      double c = i / 255.0;
      double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      toLinear[i] = std::uint16_t(l * 4095 + 0.5);
    }
    for (int i = 0; i < 4096; ++i) {
      double l = i / 4095.0;
      double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
      fromLinear[i] = std::uint8_t(c * 255 + 0.5);
    }
  }
};

const LinearTables& linearTables() {
  // Built on the first linear-light blend; plain RGB gradients never pay for it.
  static const LinearTables tables;
  return tables;
}

// Weighted mean rounded to nearest: a 0, b 255, f 1, range 2 gives (255 + 1) / 2 = 128. The range
// must be above 0.
std::uint8_t mix(int a, int b, int f, int range) { return std::uint8_t((a * (range - f) + b * f + range / 2) / range); }

Rgba interpolate(Rgba a, Rgba b, int f, int range, Interpolation mode) {
  if (mode == Interpolation::Rgb)
    return {mix(a.r, b.r, f, range), mix(a.g, b.g, f, range), mix(a.b, b.b, f, range),
            mix(a.a, b.a, f, range)};
  const LinearTables& t = linearTables();
  auto lin = [&](std::uint8_t x, std::uint8_t y) {
    return t.fromLinear[(t.toLinear[x] * (range - f) + t.toLinear[y] * f + range / 2) / range];
  };
  return {lin(a.r, b.r), lin(a.g, b.g), lin(a.b, b.b), mix(a.a, b.a, f, range)};
}

}  // namespace

void buildGradientRamp(const GradientStop* stops, int count, Interpolation interpolation,
                       const ColorTransform& cx, GradientRamp& out) {
  if (count <= 0) {
    for (std::uint32_t& c : out.colors) c = 0;
    return;
  }
  bool identity = cx.isIdentity();
  int k = 0;  // the last stop at or before i
  for (int i = 0; i < 256; ++i) {
    while (k + 1 < count && stops[k + 1].ratio <= i) ++k;
    Rgba c = stops[k].color;
    // The next stop's ratio is above i here, so range is positive. Of stops sharing a ratio, the
    // last one wins from that index on.
    if (i > stops[k].ratio && k + 1 < count) {
      int range = stops[k + 1].ratio - stops[k].ratio;
      c = interpolate(stops[k].color, stops[k + 1].color, i - stops[k].ratio, range, interpolation);
    } else if (i < stops[0].ratio) {
      c = stops[0].color;
    }
    out.colors[i] = premultiply(identity ? c : cx.apply(c));
  }
}

}  // namespace engine::render
