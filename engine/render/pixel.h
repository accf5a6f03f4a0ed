#pragma once
#include <algorithm>
#include <cstdint>

#include "engine/geom/geometry.h"

// Premultiplied BGRA pixel arithmetic shared by the paints and the blender.
namespace engine::render {

// Clamps into [lo, hi], NaN to lo: safe to convert to int afterwards.
// (In this order std::max and std::min are single min/max instructions.)
inline float clampFinite(float v, float lo, float hi) { return std::min(std::max(lo, v), hi); }

inline std::uint32_t div255(std::uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

inline std::uint32_t premultiply(Rgba c) {
  return div255(c.b * c.a) | div255(c.g * c.a) << 8 | div255(c.r * c.a) << 16 |
         std::uint32_t(c.a) << 24;
}

inline Rgba unpremultiply(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  if (a == 0) return {0, 0, 0, 0};
  auto un = [a](std::uint32_t c) { return std::uint8_t(c >= a ? 255 : (c * 255 + a / 2) / a); };
  return {un(p >> 16 & 255), un(p >> 8 & 255), un(p & 255), std::uint8_t(a)};
}

// Scales all four channels by f / 256, f in 0..256.
inline std::uint32_t scale256(std::uint32_t p, std::uint32_t f) {
  std::uint32_t rb = (p & 0x00FF00FF) * f >> 8 & 0x00FF00FF;
  std::uint32_t ag = (p >> 8 & 0x00FF00FF) * f & 0xFF00FF00;
  return rb | ag;
}

// scale256 rounded to nearest: complementary coverages of one colour then
// add up to the whole colour.
inline std::uint32_t scale256Rounded(std::uint32_t p, std::uint32_t f) {
  std::uint32_t rb = ((p & 0x00FF00FF) * f + 0x00800080) >> 8 & 0x00FF00FF;
  std::uint32_t ag = ((p >> 8 & 0x00FF00FF) * f + 0x00800080) & 0xFF00FF00;
  return rb | ag;
}

// Per-channel sum, clamped at 255.
inline std::uint32_t addSaturated(std::uint32_t a, std::uint32_t b) {
  std::uint32_t rb = (a & 0x00FF00FF) + (b & 0x00FF00FF);
  std::uint32_t ag = (a >> 8 & 0x00FF00FF) + (b >> 8 & 0x00FF00FF);
  rb |= (rb >> 8 & 0x00010001) * 255;
  ag |= (ag >> 8 & 0x00010001) * 255;
  return (rb & 0x00FF00FF) | (ag & 0x00FF00FF) << 8;
}

// An 8-bit alpha as a factor 0..256 (255 -> 256, so opaque stays exact).
inline std::uint32_t alpha256(std::uint32_t a) { return a + (a >> 7); }

// The destination's share (0..256) under a source of alpha `a` at coverage
// `cover`: 256 - a * cover / 256, rounded down, except where the two shares
// would add up past a whole channel (a * cover + 255 * keep > 65535) and
// carry out of it: there one less.
inline std::uint32_t keepShare(std::uint32_t a, std::uint32_t cover) {
  std::uint32_t keep = 256 - (alpha256(a) * cover >> 8);
  return keep - (a * cover + 255 * keep > 65535);
}

// Source-over of a premultiplied source at coverage `cover` (0..256):
// (src * cover + dst * keep) / 256 per channel, truncated: an opaque source
// then gives exactly the player's edge colours.
inline std::uint32_t blend(std::uint32_t dst, std::uint32_t src, std::uint32_t cover) {
  std::uint32_t keep = keepShare(src >> 24, cover);
  std::uint32_t rb = ((src & 0x00FF00FF) * cover + (dst & 0x00FF00FF) * keep) >> 8 & 0x00FF00FF;
  std::uint32_t ag = ((src >> 8 & 0x00FF00FF) * cover + (dst >> 8 & 0x00FF00FF) * keep) & 0xFF00FF00;
  return rb | ag;
}

// The same at full coverage, rounded (within one of exact; no carries, as
// alpha256 never rounds the destination's share above 255 - srcAlpha).
inline std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src) {
  return src + scale256Rounded(dst, 256 - alpha256(src >> 24));
}

}  // namespace engine::render
