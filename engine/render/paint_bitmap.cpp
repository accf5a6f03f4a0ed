#include "engine/render/paint_bitmap.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

// A coordinate stepping along a span. A repeating paint's stays within one
// period: whole periods change neither the texel nor the weight, and the
// wrap then costs a compare rather than a division per pixel.
struct Walk {
  std::int64_t at, step, period;  // period 0: not repeating
  template <bool Repeat> void next() {
    at += step;
    if (Repeat) at += at >= period ? -period : at < 0 ? period : 0;
  }
};

Walk walk(std::int64_t at, std::int64_t step, int size, bool repeat) {
  if (!repeat) return {at, step, 0};
  const std::int64_t period = std::int64_t(size) << 32;
  at %= period;
  return {at < 0 ? at + period : at, step % period, period};
}

// (The surface's fields are read once: stores to out could alias them.)
template <bool Repeat> void nearest(const Surface& s, Walk u, Walk v, int n, std::uint32_t* out) {
  const std::uint32_t* const pixels = s.pixels;
  const int width = s.width, height = s.height;
  const std::size_t stride = std::size_t(s.stride);
  for (int i = 0; i < n; ++i, u.next<Repeat>(), v.next<Repeat>())
    out[i] = pixels[std::size_t(place(v.at, height, Repeat)) * stride + std::size_t(place(u.at, width, Repeat))];
}

// One pixel's four texels, weighed as lerp does: across by wu in both rows,
// then down by wv, each step truncated to 8 bits.
std::uint32_t blendFour(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, std::uint32_t wu,
                        std::uint32_t wv) {
  return lerp(lerp(tl, tr, wu), lerp(bl, br, wu), wv);
}

#if defined(__SSE2__) || defined(_M_X64)
// The same sums in 16-bit lanes (none exceeds 255 * 256), so the result is
// lerp's to the bit. `top` and `bottom` each point at two neighbouring texels.
inline std::uint32_t blendPairs(const std::uint32_t* top, const std::uint32_t* bottom, std::uint32_t wu,
                                std::uint32_t wv) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
  const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
  // Left texel's lanes times 256 - wu, right one's times wu.
  const __m128i across = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - wu)), _mm_set1_epi16(short(wu)));
  const __m128i tw = _mm_mullo_epi16(t, across), bw = _mm_mullo_epi16(b, across);
  const __m128i row0 = _mm_srli_epi16(_mm_add_epi16(tw, _mm_srli_si128(tw, 8)), 8);
  const __m128i row1 = _mm_srli_epi16(_mm_add_epi16(bw, _mm_srli_si128(bw, 8)), 8);
  const __m128i down = _mm_add_epi16(_mm_mullo_epi16(row0, _mm_set1_epi16(short(256 - wv))),
                                     _mm_mullo_epi16(row1, _mm_set1_epi16(short(wv))));
  return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_srli_epi16(down, 8), zero)));
}
#endif

// Bilinear between the four nearest texel centres, 8-bit weights. Where
// all four are inside the bitmap, no wrap or clamp is needed and the two
// texels of each row sit side by side.
template <bool Repeat> void bilinear(const Surface& s, Walk uw, Walk vw, int n, std::uint32_t* out) {
  const std::int64_t one = std::int64_t(1) << 32;
  const unsigned innerWidth = unsigned(s.width - 1), innerHeight = unsigned(s.height - 1);
  for (int i = 0; i < n; ++i, uw.next<Repeat>(), vw.next<Repeat>()) {
    const std::int64_t u = uw.at, v = vw.at;
    std::uint32_t wu = std::uint32_t(u >> 24) & 255, wv = std::uint32_t(v >> 24) & 255;
    const int x = int(u >> 32), y = int(v >> 32);
    if (unsigned(x) < innerWidth && unsigned(y) < innerHeight) {
      const std::uint32_t* top = s.pixels + std::size_t(y) * std::size_t(s.stride) + std::size_t(x);
#if defined(__SSE2__) || defined(_M_X64)
      out[i] = blendPairs(top, top + s.stride, wu, wv);
#else
      out[i] = blendFour(top[0], top[1], top[s.stride], top[s.stride + 1], wu, wv);
#endif
      continue;
    }
    int u0 = place(u, s.width, Repeat), u1 = place(u + one, s.width, Repeat);
    const std::uint32_t* top = s.pixels + std::size_t(place(v, s.height, Repeat)) * std::size_t(s.stride);
    const std::uint32_t* bottom = s.pixels + std::size_t(place(v + one, s.height, Repeat)) * std::size_t(s.stride);
    out[i] = blendFour(top[u0], top[u1], bottom[u0], bottom[u1], wu, wv);
  }
}

// A colour transform over fetched colours. A transparent texel stays
// transparent: an added alpha does not bring out the black behind it (the
// corpus's color-transform-add80-alpha). Opaque ones, the most (photos are
// opaque), need no unpremultiplying and all come out with one alpha: over
// a long span each channel is looked up in a table of its 256 results.
void transformSpan(const ColorTransform& t, int n, std::uint32_t* out) {
  constexpr int kTableSpan = 256;
  std::uint32_t blue[256], green[256], red[256], alpha = 0;
  const bool tables = n >= kTableSpan;
  if (tables) {
    for (int v = 0; v < 256; ++v) {
      const std::uint8_t c = std::uint8_t(v);
      const std::uint32_t made = premultiply(t.apply({c, c, c, 255}));
      red[v] = made & 0x00FF0000u, green[v] = made & 0x0000FF00u, blue[v] = made & 0x000000FFu;
      alpha = made & 0xFF000000u;
    }
  }
  for (int i = 0; i < n; ++i) {
    const std::uint32_t px = out[i];
    if (tables && px >> 24 == 255)
      out[i] = red[px >> 16 & 255] | green[px >> 8 & 255] | blue[px & 255] | alpha;
    else if (px)
      out[i] = premultiply(t.apply(unpremultiply(px)));
  }
}

}  // namespace

void fetchBitmapSpan(const Paint& p, Point at, int n, std::uint32_t* out) {
  const Surface& s = *p.bitmap;
  // A smoothed paint samples around texel centres, half a texel in.
  const double half = p.smooth ? 0.5 : 0;
  const double dx = p.toPaint.a, dy = p.toPaint.b;
  auto sample = p.smooth ? (p.repeat ? bilinear<true> : bilinear<false>) : (p.repeat ? nearest<true> : nearest<false>);
  // Steps that would leave the fixed point's range are taken per pixel.
  if (!(std::fabs(at.x + dx * n) < kFar && std::fabs(at.y + dy * n) < kFar)) {
    for (int i = 0; i < n; ++i)
      sample(s, walk(fixed(at.x + dx * i - half), 0, s.width, p.repeat),
             walk(fixed(at.y + dy * i - half), 0, s.height, p.repeat), 1, out + i);
  } else {
    sample(s, walk(fixed(at.x - half), fixed(dx), s.width, p.repeat),
           walk(fixed(at.y - half), fixed(dy), s.height, p.repeat), n, out);
  }
  if (!p.bitmapTransform.isIdentity()) transformSpan(p.bitmapTransform, n, out);
}

}  // namespace engine::render
