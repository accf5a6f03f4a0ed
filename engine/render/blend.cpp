#include "engine/render/blend.h"

#include <algorithm>

namespace engine::render {
namespace {

inline int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }
inline int div255(int v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// One channel of premultiplied source s over destination d with alphas sa
// and da, for the modes that mix colours; the parts of each that the other
// does not cover pass through.
int mix(BlendMode mode, int s, int d, int sa, int da) {
  int both = 0;
  switch (mode) {
    case BlendMode::Multiply: both = s * d; break;
    case BlendMode::Screen: both = s * da + d * sa - s * d; break;
    case BlendMode::Lighten: both = std::max(s * da, d * sa); break;
    case BlendMode::Darken: both = std::min(s * da, d * sa); break;
    case BlendMode::Difference: both = std::abs(s * da - d * sa); break;
    case BlendMode::Invert: return div255((da - d) * sa) + div255(d * (255 - sa));
    case BlendMode::Overlay:
    case BlendMode::HardLight: {
      // Overlay keys on the destination, hard light on the source.
      bool low = mode == BlendMode::Overlay ? 2 * d <= da : 2 * s <= sa;
      both = low ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s);
      break;
    }
    default: both = s * da; break;
  }
  return std::clamp(div255(both) + div255(s * (255 - da)) + div255(d * (255 - sa)), 0, 255);
}

std::uint32_t blendPixel(std::uint32_t src, std::uint32_t dst, BlendMode mode) {
  int sa = channel(src, 24), da = channel(dst, 24);
  if (sa == 0 && mode != BlendMode::Alpha) return dst;
  int out[4];  // b, g, r, a
  switch (mode) {
    case BlendMode::Add:
      for (int i = 0; i < 4; ++i) out[i] = std::min(255, channel(src, i * 8) + channel(dst, i * 8));
      break;
    case BlendMode::Subtract:
      for (int i = 0; i < 3; ++i) out[i] = std::max(0, channel(dst, i * 8) - channel(src, i * 8));
      out[3] = da;
      break;
    case BlendMode::Alpha:
      for (int i = 0; i < 4; ++i) out[i] = div255(channel(dst, i * 8) * sa);
      break;
    case BlendMode::Erase:
      for (int i = 0; i < 4; ++i) out[i] = div255(channel(dst, i * 8) * (255 - sa));
      break;
    default:
      for (int i = 0; i < 3; ++i) out[i] = mix(mode, channel(src, i * 8), channel(dst, i * 8), sa, da);
      out[3] = std::min(255, sa + da - div255(sa * da));
      break;
  }
  for (int i = 0; i < 3; ++i) out[i] = std::min(out[i], out[3]);  // stays premultiplied
  return static_cast<std::uint32_t>(out[0]) | static_cast<std::uint32_t>(out[1]) << 8 |
         static_cast<std::uint32_t>(out[2]) << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

}  // namespace

void blendLayer(const Surface& layer, Surface& target, const IntRect& area, BlendMode mode) {
  for (int y = area.y0; y < area.y1; ++y) {
    const std::uint32_t* s = layer.pixels + static_cast<std::ptrdiff_t>(y) * layer.stride;
    std::uint32_t* d = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride;
    for (int x = area.x0; x < area.x1; ++x) d[x] = blendPixel(s[x], d[x], mode);
  }
}

}  // namespace engine::render
