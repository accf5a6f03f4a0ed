/*
 * Combines a layer with the target under it, pixel by pixel and in place. blendLayer() walks the
 * rows and hands each pixel to blendPixel(), which settles the alpha and the simple modes itself
 * and calls mix() per colour channel for the rest. With SSE2, normal4() takes groups of four
 * pixels in the Normal and Layer modes and blendPixel() the remainder of the row, so a change to
 * the arithmetic of one must be made in the other, or a seam shows.
 */
#include "engine/render/blend.h"

#include <algorithm>

#include "engine/render/span_blend.h"

namespace engine::render {
namespace {

inline int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }
// v / 255 rounded to nearest, for products of two bytes: 127 gives 0 and 128 gives 1.
inline int div255(int v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// One channel of premultiplied source s over destination d with alphas sa
// and da, for the modes that mix colours; the parts of each that the other
// does not cover pass through.
int mix(BlendMode mode, int s, int d, int sa, int da) {
  // Holds the part where both cover, still scaled by 255 twice. Multiply with s = d = 128 and both
  // alphas 255 gives 16384, which div255() brings to 64; the other two terms are then 0.
  int both = 0;
  switch (mode) {
    case BlendMode::Multiply: both = s * d; break;
    case BlendMode::Screen: both = s * da + d * sa - s * d; break;
    case BlendMode::Lighten: both = std::max(s * da, d * sa); break;
    case BlendMode::Darken: both = std::min(s * da, d * sa); break;
    case BlendMode::Difference: both = std::abs(s * da - d * sa); break;
    // The source's colour plays no part, only its alpha: at sa = da = 255, d = 40 becomes 215.
    case BlendMode::Invert: return div255((da - d) * sa) + div255(d * (255 - sa));
    case BlendMode::Overlay:
    case BlendMode::HardLight: {
      // Overlay keys on the destination, hard light on the source.
      bool low = mode == BlendMode::Overlay ? 2 * d <= da : 2 * s <= sa;
      both = low ? 2 * s * d : sa * da - 2 * (da - d) * (sa - s);
      break;
    }
    // Normal and Layer. The covered and uncovered parts of s add up to s again, which leaves
    // source-over: s = 100, sa = 128, d = 200, da = 255 gives 100 + 100 = 200.
    default: both = s * da; break;
  }
  return std::clamp(div255(both) + div255(s * (255 - da)) + div255(d * (255 - sa)), 0, 255);
}

std::uint32_t blendPixel(std::uint32_t src, std::uint32_t dst, BlendMode mode) {
  int sa = channel(src, 24), da = channel(dst, 24);
  // Alpha mode is excepted because a clear source must clear the destination there.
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
      // The union of the two coverages: 128 over 128 gives 256 - 64 = 192.
      out[3] = std::min(255, sa + da - div255(sa * da));
      break;
  }
  for (int i = 0; i < 3; ++i) out[i] = std::min(out[i], out[3]);  // stays premultiplied
  return static_cast<std::uint32_t>(out[0]) | static_cast<std::uint32_t>(out[1]) << 8 |
         static_cast<std::uint32_t>(out[2]) << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

#if defined(__SSE2__) || defined(_M_X64)
// blendPixel() in normal mode for two pixels in 16-bit lanes (b g r a,
// twice): the same sums, none past 16 bits.
inline __m128i normal2(__m128i s, __m128i d) {
  const __m128i full = _mm_set1_epi16(255);
  // Copies each pixel's alpha, lane 3 of its four, over all four lanes.
  const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i da = _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xFF), 0xFF);
  __m128i colour = _mm_add_epi16(div255x8(_mm_mullo_epi16(s, da)), div255x8(_mm_mullo_epi16(s, _mm_sub_epi16(full, da))));
  colour = _mm_add_epi16(colour, div255x8(_mm_mullo_epi16(d, _mm_sub_epi16(full, sa))));
  // The signed minimum is enough here: these sums of bytes stay far below 32768.
  const __m128i alpha = _mm_min_epi16(full, _mm_sub_epi16(_mm_add_epi16(sa, da), div255x8(_mm_mullo_epi16(sa, da))));
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  colour = _mm_min_epi16(_mm_min_epi16(colour, full), alpha);
  return _mm_or_si128(_mm_and_si128(alphaLanes, alpha), _mm_andnot_si128(alphaLanes, colour));
}

// Four pixels; where the source is clear the destination stays.
inline __m128i normal4(__m128i s, __m128i d) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i out = _mm_packus_epi16(normal2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                       normal2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
  const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero);
  return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
}
#endif

}  // namespace

// Nothing is clipped here: `area` must lie within both surfaces. An empty one does nothing.
// Strides count pixels, not bytes.
void blendLayer(const Surface& layer, Surface& target, const IntRect& area, BlendMode mode) {
  for (int y = area.y0; y < area.y1; ++y) {
    const std::uint32_t* s = layer.pixels + static_cast<std::ptrdiff_t>(y) * layer.stride;
    std::uint32_t* d = target.pixels + static_cast<std::ptrdiff_t>(y) * target.stride;
    int x = area.x0;
#if defined(__SSE2__) || defined(_M_X64)
    if (mode == BlendMode::Normal || mode == BlendMode::Layer)
      for (; x + 4 <= area.x1; x += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        __m128i* dst = reinterpret_cast<__m128i*>(d + x);
        _mm_storeu_si128(dst, normal4(src, _mm_loadu_si128(dst)));
      }
#endif
    // The rest of the row, or all of it in other modes: a Normal area 10 pixels wide takes two
    // groups of four above and two pixels here.
    for (; x < area.x1; ++x) d[x] = blendPixel(s[x], d[x], mode);
  }
}

}  // namespace engine::render
