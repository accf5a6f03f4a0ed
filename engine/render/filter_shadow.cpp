#include "engine/render/filter_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/render/filter_blur.h"
#include "engine/render/span_blend.h"

namespace engine::render {
namespace {

inline int div255(int v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }
inline int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

std::uint32_t pack(int b, int g, int r, int a) {
  return static_cast<std::uint32_t>(b) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(r) << 16 |
         static_cast<std::uint32_t>(a) << 24;
}

// A colour with its alpha scaled by `amount` (0..255), premultiplied.
std::uint32_t tint(const FilterColor& c, int amount) {
  int a = div255(c.a * amount);
  return pack(div255(c.b * a), div255(c.g * a), div255(c.r * a), a);
}

std::uint32_t scaled(std::uint32_t p, int by) {
  return pack(div255(channel(p, 0) * by), div255(channel(p, 8) * by), div255(channel(p, 16) * by),
              div255(channel(p, 24) * by));
}

std::uint32_t add(std::uint32_t a, std::uint32_t b) {
  return pack(std::min(255, channel(a, 0) + channel(b, 0)), std::min(255, channel(a, 8) + channel(b, 8)),
              std::min(255, channel(a, 16) + channel(b, 16)), std::min(255, channel(a, 24) + channel(b, 24)));
}

#if defined(__SSE2__) || defined(_M_X64)
// add(p, scaled(e, 255 - alpha of p)) for four pixels: the same div255 in
// 16-bit lanes, the saturating add per byte.
inline __m128i under4(__m128i p, __m128i e) {
  const __m128i zero = _mm_setzero_si128();
  __m128i by = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(p, 24));
  by = _mm_or_si128(by, _mm_slli_epi32(by, 16));  // per pixel, in both 16-bit halves
  auto half = [&](__m128i e16, __m128i by16) { return div255x8(_mm_mullo_epi16(e16, by16)); };
  const __m128i scaled = _mm_packus_epi16(half(_mm_unpacklo_epi8(e, zero), _mm_unpacklo_epi32(by, by)),
                                          half(_mm_unpackhi_epi8(e, zero), _mm_unpackhi_epi32(by, by)));
  return _mm_adds_epu8(p, scaled);
}
#endif

// The gradient of a gradient glow or bevel, premultiplied, by amount.
void gradientTable(const Filter& f, std::uint32_t* table) {
  int n = f.stopCount;
  for (int i = 0; i < 256; ++i) {
    if (n == 0) {
      table[i] = 0;
      continue;
    }
    int k = 0;
    while (k < n && f.ratios[k] < i) ++k;
    FilterColor c;
    if (k == 0) c = f.stops[0];
    else if (k == n) c = f.stops[n - 1];
    else {
      const FilterColor &a = f.stops[k - 1], &b = f.stops[k];
      int span = f.ratios[k] - f.ratios[k - 1], t = span > 0 ? (i - f.ratios[k - 1]) * 256 / span : 256;
      auto mix = [t](int x, int y) { return static_cast<std::uint8_t>(x + (y - x) * t / 256); };
      c = {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
    }
    table[i] = tint(c, 255);
  }
}

}  // namespace

void shadowOffset(const Filter& f, float scale, int& dx, int& dy) {
  double d = static_cast<double>(f.distance) * scale;
  dx = static_cast<int>(std::lround(std::clamp(std::cos(f.angle) * d, -4096.0, 4096.0)));
  dy = static_cast<int>(std::lround(std::clamp(std::sin(f.angle) * d, -4096.0, 4096.0)));
}

void applyShadow(Surface& image, const Filter& f, float scale, ShadowScratch& s) {
  const int w = image.width, h = image.height;
  if (w <= 0 || h <= 0) return;
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  const bool bevel = f.kind == FilterKind::Bevel || f.kind == FilterKind::GradientBevel;
  const bool gradient = f.kind == FilterKind::GradientGlow || f.kind == FilterKind::GradientBevel;
  const bool angled = f.kind != FilterKind::Glow;
  // A bevel's inner kind reads the object's own alpha; an inner shadow or
  // glow is what the outside casts in, so it blurs the alpha inverted.
  const bool invert = f.inner && !bevel;
  s.alpha.resize(n);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int a = channel(image.pixels[static_cast<std::size_t>(y) * image.stride + x], 24);
      s.alpha[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>(invert ? 255 - a : a);
    }
  blurPlane(s.alpha.data(), w, h, f.blurX * scale, f.blurY * scale, f.passes, s.line);
  int dx = 0, dy = 0;
  if (angled) shadowOffset(f, scale, dx, dy);
  const int strength = static_cast<int>(std::lround(std::clamp(f.strength, 0.0f, 255.0f) * 256));
  const std::uint8_t outside = invert ? 255 : 0;
  auto at = [&](int x, int y) -> int {
    return x >= 0 && y >= 0 && x < w && y < h ? s.alpha[static_cast<std::size_t>(y) * w + x] : outside;
  };
  auto strong = [strength](int v) { return std::min(255, (v * strength + 128) >> 8); };
  // Each strength's colour, once: tint() per pixel would divide four times.
  std::uint32_t table[256], highlights[256];
  if (gradient) {
    gradientTable(f, table);
  } else {
    for (int i = 0; i < 256; ++i) table[i] = tint(f.color, i), highlights[i] = tint(f.highlight, i);
  }
  const bool outer = !f.inner && !f.onTop;
  // The commonest kind, a shadow or glow under the object: row by row, the
  // effects first, then laid under four pixels at a time.
  const bool under = outer && !bevel && !f.knockout && f.compositeSource;
  s.effects.resize(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = image.pixels + static_cast<std::size_t>(y) * image.stride;
    if (under) {
      for (int x = 0; x < w; ++x) s.effects[std::size_t(x)] = table[strong(at(x - dx, y - dy))];
      int x = 0;
#if defined(__SSE2__) || defined(_M_X64)
      for (; x + 4 <= w; x += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(p, under4(_mm_loadu_si128(p), _mm_loadu_si128(reinterpret_cast<const __m128i*>(&s.effects[std::size_t(x)]))));
      }
#endif
      for (; x < w; ++x) row[x] = add(row[x], scaled(s.effects[std::size_t(x)], 255 - channel(row[x], 24)));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      std::uint32_t& px = row[x];
      const int objectAlpha = channel(px, 24);
      std::uint32_t effect;
      if (bevel) {
        // Lit where the blurred object lies ahead along the angle, dark where behind.
        int lit = strong(std::max(0, at(x + dx, y + dy) - at(x - dx, y - dy)));
        int dark = strong(std::max(0, at(x - dx, y - dy) - at(x + dx, y + dy)));
        if (gradient) effect = table[std::clamp(128 - lit / 2 + dark / 2, 0, 255)];
        else effect = lit ? highlights[lit] : table[dark];
      } else {
        int amount = strong(at(x - dx, y - dy));
        effect = table[amount];
      }
      const int effectAlpha = channel(effect, 24);
      if (f.inner) {
        // Within the object only, over it.
        std::uint32_t inside = scaled(effect, objectAlpha);
        px = f.knockout || !f.compositeSource ? inside : add(inside, scaled(px, 255 - effectAlpha));
      } else if (outer) {
        // Outside the object only, under it.
        std::uint32_t around = scaled(effect, 255 - objectAlpha);
        px = f.knockout ? around : !f.compositeSource ? effect : add(px, around);
      } else {
        px = f.knockout ? scaled(effect, 255 - objectAlpha) : add(effect, scaled(px, 255 - effectAlpha));
      }
    }
  }
}

}  // namespace engine::render
