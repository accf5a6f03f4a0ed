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

// How the effect and the object's pixel make the result.
enum class Compose {
  Under,       // the effect outside the object, under it: add(p, scaled(e, 255 - alpha of p))
  Inside,      // the effect within the object only: scaled(e, alpha of p)
  InsideOver,  // that, over the object: add(scaled(e, alpha of p), scaled(p, 255 - alpha of e))
  Around,      // the effect outside the object only: scaled(e, 255 - alpha of p)
  Effect,      // the effect alone
  Over,        // the effect over the object: add(e, scaled(p, 255 - alpha of e))
};

Compose compositionOf(const Filter& f) {
  if (f.inner) return f.knockout || !f.compositeSource ? Compose::Inside : Compose::InsideOver;
  if (f.onTop) return f.knockout ? Compose::Around : Compose::Over;
  if (f.knockout) return Compose::Around;
  return f.compositeSource ? Compose::Under : Compose::Effect;
}

template <Compose mode>
std::uint32_t compose(std::uint32_t p, std::uint32_t e) {
  const int pa = channel(p, 24), ea = channel(e, 24);
  if constexpr (mode == Compose::Under) return add(p, scaled(e, 255 - pa));
  if constexpr (mode == Compose::Inside) return scaled(e, pa);
  if constexpr (mode == Compose::InsideOver) return add(scaled(e, pa), scaled(p, 255 - ea));
  if constexpr (mode == Compose::Around) return scaled(e, 255 - pa);
  if constexpr (mode == Compose::Effect) return e;
  return add(e, scaled(p, 255 - ea));
}

#if defined(__SSE2__) || defined(_M_X64)
// scaled() of four pixels, each by its own 0..255 (in its 32-bit lane):
// the same div255 in 16-bit lanes.
inline __m128i scaled4(__m128i p, __m128i by) {
  const __m128i zero = _mm_setzero_si128();
  by = _mm_or_si128(by, _mm_slli_epi32(by, 16));  // per pixel, in both 16-bit halves
  auto half = [&](__m128i p16, __m128i by16) { return div255x8(_mm_mullo_epi16(p16, by16)); };
  return _mm_packus_epi16(half(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi32(by, by)),
                          half(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi32(by, by)));
}

inline __m128i alpha4(__m128i p) { return _mm_srli_epi32(p, 24); }
inline __m128i rest4(__m128i p) { return _mm_sub_epi32(_mm_set1_epi32(255), alpha4(p)); }

// compose() of four pixels; add() is the saturating add per byte.
template <Compose mode>
inline __m128i compose4(__m128i p, __m128i e) {
  if constexpr (mode == Compose::Under) return _mm_adds_epu8(p, scaled4(e, rest4(p)));
  if constexpr (mode == Compose::Inside) return scaled4(e, alpha4(p));
  if constexpr (mode == Compose::InsideOver) return _mm_adds_epu8(scaled4(e, alpha4(p)), scaled4(p, rest4(e)));
  if constexpr (mode == Compose::Around) return scaled4(e, rest4(p));
  if constexpr (mode == Compose::Effect) return e;
  return _mm_adds_epu8(e, scaled4(p, rest4(e)));
}
#endif

template <Compose mode>
void composeRow(std::uint32_t* row, const std::uint32_t* effects, int w) {
  int x = 0;
#if defined(__SSE2__) || defined(_M_X64)
  for (; x + 4 <= w; x += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(row + x);
    _mm_storeu_si128(p, compose4<mode>(_mm_loadu_si128(p), _mm_loadu_si128(reinterpret_cast<const __m128i*>(effects + x))));
  }
#endif
  for (; x < w; ++x) row[x] = compose<mode>(row[x], effects[x]);
}

using ComposeRow = void (*)(std::uint32_t*, const std::uint32_t*, int);

ComposeRow composeRowFor(Compose mode) {
  switch (mode) {
    case Compose::Under: return composeRow<Compose::Under>;
    case Compose::Inside: return composeRow<Compose::Inside>;
    case Compose::InsideOver: return composeRow<Compose::InsideOver>;
    case Compose::Around: return composeRow<Compose::Around>;
    case Compose::Effect: return composeRow<Compose::Effect>;
    case Compose::Over: break;
  }
  return composeRow<Compose::Over>;
}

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
  // Row by row: the effect of each pixel first, then composed with the
  // object four pixels at a time.
  const ComposeRow composeEffects = composeRowFor(compositionOf(f));
  s.effects.resize(static_cast<std::size_t>(w));
  std::uint32_t* effects = s.effects.data();
  for (int y = 0; y < h; ++y) {
    if (bevel) {
      for (int x = 0; x < w; ++x) {
        // Lit where the blurred object lies ahead along the angle, dark where behind.
        const int ahead = at(x + dx, y + dy), behind = at(x - dx, y - dy);
        const int lit = strong(std::max(0, ahead - behind)), dark = strong(std::max(0, behind - ahead));
        if (gradient) effects[x] = table[std::clamp(128 - lit / 2 + dark / 2, 0, 255)];
        else effects[x] = lit ? highlights[lit] : table[dark];
      }
    } else {
      for (int x = 0; x < w; ++x) effects[x] = table[strong(at(x - dx, y - dy))];
    }
    composeEffects(image.pixels + static_cast<std::size_t>(y) * image.stride, effects, w);
  }
}

}  // namespace engine::render
