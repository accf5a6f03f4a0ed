#include "engine/render/span_painter.h"

#include <algorithm>
#include <cstring>
#include <new>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "engine/render/gradient_lanes.h"
#include "engine/render/over_table.h"
#include "engine/render/paint_fetch.h"
#include "engine/render/span_blend.h"
#include "engine/render/pixel.h"

namespace engine::render {

namespace {

// The next call is most likely the next row over about the same columns
// (the target is larger than the caches): its ends are asked for now.
inline void prefetchBelow(const Surface& target, const std::uint32_t* row, int y, int x0, int x1) {
#if defined(__SSE2__) || defined(_M_X64)
  if (y + 1 < target.height) {
    const std::uint32_t* next = row + target.stride;
    _mm_prefetch(reinterpret_cast<const char*>(next + x0), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(next + x1), _MM_HINT_T0);
  }
#else
  (void)target, (void)row, (void)y, (void)x0, (void)x1;
#endif
}

// fn(row, y, first, last) for each row of the rows of ends [e, e + count),
// its intervals [first, last).
// (The surface's fields are copied first: the pixels stored might alias
// them, and they would be loaded again for every row.)
template <class Fn>
[[gnu::always_inline]] inline void eachRow(const Surface& surface, const RowEnds* e, int count, Fn fn) {
  const Surface target = surface;
  const RowEnds* const end = e + count;
  while (e < end) {
    const RowEnds* last = e + 1;
    while (last < end && last->y == e->y) ++last;
    std::uint32_t* row = target.pixels + std::size_t(e->y) * target.stride;
    prefetchBelow(target, row, e->y, e->x, last[-1].x + last[-1].n - 1);
    fn(row, e->y, e, last);
    e = last;
  }
}

#if defined(__SSE2__) || defined(_M_X64)
// Four pixels at a time in 16-bit lanes, the same arithmetic as blend():
// (src * cover + dst * keep) >> 8, keep = keepShare(srcAlpha, cover).
// The channels stay in place as pairs, blue and red in the low bytes of a
// pixel's two 16-bit lanes, green and alpha in the high ones: no unpacking,
// and each pixel's share is needed only twice in its 32-bit lane. c16 has
// each pixel's coverage (0..256, one for all or each its own) in both of
// its 16-bit lanes; alpha256 times it, which can reach 65536, is taken in
// 32 bits.
// With `rounded`, lanes at 256 are rounded as blendOver() rounds them:
// the source's channels times 256 leave the low byte to the destination's
// share, so half of it added there rounds that share alone. (Within 16 bits
// where each channel is at most its alpha: the over table's bound.)
template <bool rounded = false>
inline __m128i cover4(__m128i d, __m128i s, __m128i c16) {
  const __m128i low = _mm_set1_epi16(0x00FF), high = _mm_set1_epi16(short(0xFF00));
  __m128i alpha = _mm_srli_epi32(s, 24);
  __m128i a = _mm_add_epi32(alpha, _mm_srli_epi32(alpha, 7));
  a = _mm_srli_epi32(_mm_madd_epi16(a, c16), 8);
  __m128i keep = _mm_sub_epi32(_mm_set1_epi32(256), a);
  // keepShare's guard: one less where the shares would carry.
  __m128i sum = _mm_add_epi32(_mm_mullo_epi16(alpha, c16), _mm_mullo_epi16(keep, _mm_set1_epi32(255)));
  keep = _mm_add_epi32(keep, _mm_cmpgt_epi32(sum, _mm_set1_epi32(65535)));
  keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
  __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, low), keep);
  __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), keep);
  rb = _mm_add_epi16(rb, _mm_mullo_epi16(_mm_and_si128(s, low), c16));
  ag = _mm_add_epi16(ag, _mm_mullo_epi16(_mm_srli_epi16(s, 8), c16));
  if constexpr (rounded) {
    // 128 where the coverage is 256, 0 below it.
    const __m128i half = _mm_and_si128(_mm_srli_epi16(c16, 1), _mm_set1_epi16(128));
    rb = _mm_add_epi16(rb, half), ag = _mm_add_epi16(ag, half);
  }
  return _mm_or_si128(_mm_srli_epi16(rb, 8), _mm_and_si128(ag, high));
}

// blendOver() of four pixels: the source plus the destination's share,
// rounded. 256 - alpha256(a) is alpha256(255 - a): from the complement's
// alpha, copied into both lanes of its pixel by two shuffles.
inline __m128i over4(__m128i d, __m128i s) {
  const __m128i low = _mm_set1_epi16(0x00FF), high = _mm_set1_epi16(short(0xFF00));
  __m128i na = _mm_xor_si128(s, _mm_set1_epi32(-1));
  na = _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(na, 0xF5), 0xF5), 8);
  const __m128i keep = _mm_add_epi16(na, _mm_srli_epi16(na, 7));
  const __m128i half = _mm_set1_epi16(128);
  __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, low), keep);
  __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), keep);
  rb = _mm_srli_epi16(_mm_add_epi16(rb, half), 8);
  ag = _mm_and_si128(_mm_add_epi16(ag, half), high);
  return _mm_adds_epu8(_mm_or_si128(rb, ag), s);
}

// A run's coverage through four mask bytes, (cover * m + 127) / 255 each
// (the division exact for these sums), in both 16-bit lanes of its pixel.
inline __m128i maskedCover4(std::uint32_t bytes, __m128i cover16) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i product = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(bytes)), zero), cover16);
  const __m128i x = _mm_add_epi32(_mm_unpacklo_epi16(product, zero), _mm_set1_epi32(127));  // 32-bit lanes
  const __m128i c = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(x, _mm_set1_epi32(1)), _mm_srli_epi32(x, 8)), 8);
  return _mm_or_si128(c, _mm_slli_epi32(c, 16));
}

inline __m128i load4(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store4(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i load2(const std::uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store2(std::uint32_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

// How the full end pixels of a row of ends round, as the run between them
// does: truncated (a solid colour's), as blendOver() (any colours), or as
// blendOver() for colours whose channels are at most their alpha (a
// gradient's, premultiplied: the cheaper way).
enum class FullEnds { Truncated, Over, Premultiplied };

// End pixels of a row of ends, four at once, each at its own coverage
// (cover: four lanes), src their colours.
template <FullEnds full>
inline __m128i coverEnds4(__m128i d, __m128i src, const std::uint32_t* cover) {
  const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i*>(cover));
  __m128i out = cover4<full == FullEnds::Premultiplied>(d, src, _mm_or_si128(c, _mm_slli_epi32(c, 16)));
  if constexpr (full == FullEnds::Over) {
    const __m128i whole = _mm_cmpeq_epi32(c, _mm_set1_epi32(256));
    out = _mm_or_si128(_mm_and_si128(whole, over4(d, src)), _mm_andnot_si128(whole, out));
  }
  return out;
}

// The end pixels of a row of ends starting at px: the first two and the
// last two in one vector, or the first four and the last four. src(a, b,
// c, d) gives the colours of those four pixels of the row.
template <FullEnds colours, class Src>
inline void blendEnds(std::uint32_t* px, const RowEnds& e, Src src) {
  const int n = e.n;
  if (e.reach == 2) {
    const __m128i d = _mm_unpacklo_epi64(load2(px), load2(px + n - 2));
    const __m128i out = coverEnds4<colours>(d, src(0, 1, n - 2, n - 1), e.cover);
    store2(px, out);
    store2(px + n - 2, _mm_unpackhi_epi64(out, out));
    return;
  }
  store4(px, coverEnds4<colours>(load4(px), src(0, 1, 2, 3), e.cover));
  store4(px + n - 4, coverEnds4<colours>(load4(px + n - 4), src(n - 4, n - 3, n - 2, n - 1), e.cover + 4));
}

// The last four are blended first, from the pixels as they were, and
// stored last: where they overlap the loop's they are the same colours,
// and no pixel-by-pixel loop (with its unpredictable count) remains.
template <bool whole>
int blendColors4(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t cover) {
  if (n < 4) return 0;
  const __m128i c16 = _mm_set1_epi16(short(cover));
  auto four = [&](int i) {
    if constexpr (whole) return over4(load4(dst + i), load4(src + i));
    return cover4(load4(dst + i), load4(src + i), c16);
  };
  const __m128i last = four(n - 4);
#pragma GCC unroll 2
  for (int i = 0; i + 4 <= n; i += 4) store4(dst + i, four(i));
  store4(dst + n - 4, last);
  return n;
}

int blendColors4(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t cover) {
  return cover < 256 ? blendColors4<false>(dst, src, n, cover) : blendColors4<true>(dst, src, n, cover);
}
#else
int blendColors4(std::uint32_t*, const std::uint32_t*, int, std::uint32_t) { return 0; }
#endif

void blendColors(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t cover) {
  int i = blendColors4(dst, src, n, cover);
  if (cover < 256) {
    for (; i < n; ++i) dst[i] = blend(dst[i], src[i], cover);
    return;
  }
  for (; i < n; ++i) dst[i] = blendOver(dst[i], src[i]);
}

// Rows without a mask, blended: edge pixels (runs of one) in place,
// longer runs through the four-pixel loops. (Arguments only, no fields:
// the stores into the row then make the compiler reload nothing.)
void paintSolidRow(std::uint32_t* row, const CoverageRun* r, const CoverageRun* end, std::uint32_t color) {
  for (; r < end; ++r) {
    if (r->n == 1)
      row[r->x] = blendPixel(row[r->x], color, r->cover);
    else
      blendSolid(row + r->x, r->n, color, r->cover);
  }
}

// `colors` and `row` start at pixel x0. (Inlined: the colour rows then
// save and restore registers once.)
[[gnu::always_inline]] inline void paintColorRow(std::uint32_t* row, const std::uint32_t* colors, int x0,
                                                 const CoverageRun* r, const CoverageRun* end) {
  for (; r < end; ++r) {
    const int i = r->x - x0;
    if (r->n == 1)
      row[i] = blendPixel(row[i], colors[i], r->cover);
    else if (r->cover >= 256 && r->n >= 4)
      blendColors4<true>(row + i, colors + i, r->n, 256);  // the row's interior, mostly
    else
      blendColors(row + i, colors + i, r->n, r->cover);
  }
}

#if defined(__SSE2__) || defined(_M_X64)
// A row of ends in colours starting at its first pixel (at least 8, or 12
// for a reach of 4: four pixels between the ends).
inline void paintColorEnds(std::uint32_t* px, const std::uint32_t* colors, const RowEnds& e) {
  blendColors4<true>(px + e.reach, colors + e.reach, e.n - 2 * e.reach, 256);
  blendEnds<FullEnds::Over>(px, e, [colors](int a, int b, int c, int d) {
    return _mm_setr_epi32(int(colors[a]), int(colors[b]), int(colors[c]), int(colors[d]));
  });
}
#endif

// Rows through a mask or into a layer (rarer): pixel by pixel. `colors`
// starts at pixel x0; `color` is the solid colour or nullptr; `mask` is the
// row's mask or nullptr. (Out of line: the common rows' calls stay short.)
[[gnu::noinline]] void paintMaskedRow(std::uint32_t* row, const std::uint32_t* colors, int x0, const CoverageRun* r,
                                      const CoverageRun* end, const std::uint32_t* color, const std::uint8_t* mask,
                                      bool add) {
  for (; r < end; ++r) {
    std::uint32_t* dst = row + r->x;
    const std::uint32_t* src = colors + (r->x - x0);
    const std::uint8_t* m = mask ? mask + r->x : nullptr;
    if (add) {
      for (int i = 0; i < r->n; ++i) {
        std::uint32_t c = m ? (r->cover * m[i] + 127) / 255 : r->cover;
        dst[i] = addSaturated(dst[i], scale256Rounded(color ? *color : src[i], c));
      }
      continue;
    }
    int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    // (A coverage of 0 leaves the pixel as it was, as blend() does: where
    // the mask hides four pixels, they are passed over.)
    const __m128i cover16 = _mm_set1_epi16(short(r->cover));
    const __m128i solid = _mm_set1_epi32(int(color ? *color : 0));
    for (; i + 4 <= r->n; i += 4) {
      std::uint32_t bytes;
      std::memcpy(&bytes, m + i, 4);
      if (bytes == 0) continue;
      store4(dst + i, cover4(load4(dst + i), color ? solid : load4(src + i), maskedCover4(bytes, cover16)));
    }
#endif
    for (; i < r->n; ++i) {
      std::uint32_t c = (r->cover * m[i] + 127) / 255;
      if (c) dst[i] = blend(dst[i], color ? *color : src[i], c);
    }
  }
}

// Whether opaque colours stay opaque under the transform.
bool keepsOpaque(const ColorTransform& t) { return t.aMul >= 1 && t.aAdd >= 0; }

}  // namespace

void growBox(IntRect& box, int y, const CoverageRun* runs, int count) {
  if (box.empty()) box = {runs[0].x, y, runs[0].x, y};
  box.x0 = std::min(box.x0, runs[0].x);
  box.x1 = std::max(box.x1, runs[count - 1].x + runs[count - 1].n);
  box.y0 = std::min(box.y0, y);
  box.y1 = std::max(box.y1, y + 1);
}

#if ENGINE_RENDER_GRADIENT_LANES
namespace {

// A gradient, its step tables and its colours ready to blend, made once
// for all rows of a shape.
template <class Gradient>
struct Prepared {
  explicit Prepared(const Gradient& g) : gradient(g) {
    g.fill(steps);
    fillOverTable(g.ramp, over);
  }
  Gradient gradient;
  typename Gradient::Steps steps;
  OverTable over;
};

// blendOver() of n >= 4 whole pixels from the table by their indices: the
// last four first, from the pixels as they were (as blendColors4), and the
// loop's groups up to them.
inline void overRun(const OverTable& table, const std::uint32_t* index, std::uint32_t* dst, int n) {
  auto four = [&](int k) { return overTable4(table, index + k, load4(dst + k)); };
  const int lastK = n - 4;
  const __m128i last = four(lastK);
#pragma GCC unroll 2
  for (int k = 0; k < lastK; k += 4) store4(dst + k, four(k));
  store4(dst + lastK, last);
}

}  // namespace

// The span's ramp indices first, into the colour buffer, then the runs:
// fully covered ones (a row's interior, mostly) blended from the table by
// their indices, edge pixels from their indices' colours, and the other
// runs' indices turned into colours in place. (Two loops of short chains:
// looking up and blending each group of four as its indices are made would
// be one long chain of latencies.)
template <class Gradient>
void SpanPainter::gradientRow(const SpanPainter& p, std::uint32_t* row, int y, const CoverageRun* r,
                              const CoverageRun* end) {
  const auto& prepared = *std::launder(reinterpret_cast<const Prepared<Gradient>*>(p.gradient_));
  const Gradient& g = prepared.gradient;
  const int x0 = r->x;
  std::uint32_t* index = p.colors_;
  lanes::forRow(g, prepared.steps, g.row(p.paint_.toPaint.apply({x0 + 0.5f, y + 0.5f})), end[-1].x + end[-1].n - x0,
                [&](int i, __m128i v) { store4(index + i, v); });
  const std::uint32_t* ramp = g.ramp;
  std::uint32_t* dst = row + x0;
  for (; r < end; ++r) {
    const int i = r->x - x0, n = r->n;
    if (n == 1) {
      dst[i] = blendPixel(dst[i], ramp[index[i]], r->cover);
    } else if (r->cover >= 256 && n >= 4) {
      overRun(prepared.over, index + i, dst + i, n);
    } else {
      for (int k = i; k < i + n; ++k) index[k] = ramp[index[k]];
      blendColors(dst + i, index + i, n, r->cover);
    }
  }
}

// The same for rows of ends, the indices from the first one's first pixel:
// the runs between the ends from the table, the end pixels from their
// indices' colours.
template <class Gradient>
void SpanPainter::gradientEnds(const SpanPainter& p, const RowEnds* ends, int count) {
  const auto& prepared = *std::launder(reinterpret_cast<const Prepared<Gradient>*>(p.gradient_));
  const Gradient& g = prepared.gradient;
  std::uint32_t* const index = p.colors_;
  const std::uint32_t* ramp = g.ramp;
  const Matrix& toPaint = p.paint_.toPaint;
  eachRow(p.target_, ends, count, [&](std::uint32_t* row, int y, const RowEnds* first, const RowEnds* last) {
    const int x0 = first->x;
    lanes::forRow(g, prepared.steps, g.row(toPaint.apply({x0 + 0.5f, y + 0.5f})), last[-1].x + last[-1].n - x0,
                  [&](int i, __m128i v) { store4(index + i, v); });
    for (const RowEnds* e = first; e < last; ++e) {
      const std::uint32_t* at = index + (e->x - x0);
      std::uint32_t* px = row + e->x;
      overRun(prepared.over, at + e->reach, px + e->reach, e->n - 2 * e->reach);
      blendEnds<FullEnds::Premultiplied>(px, *e, [ramp, at](int a, int b, int c, int d) {
        return _mm_setr_epi32(int(ramp[at[a]]), int(ramp[at[b]]), int(ramp[at[c]]), int(ramp[at[d]]));
      });
    }
  });
}
#endif

SpanPainter::SpanPainter(Surface& target, const Paint& paint, std::uint32_t* colors, const std::uint8_t* mask,
                         bool add, IntRect* box)
    : target_(target), paint_(paint), colors_(colors), mask_(mask), add_(add), box_(box) {
  row_ = paint.kind == Paint::Kind::Solid ? solidRow : colorRow;
  if (paint.kind == Paint::Kind::Bitmap && paint.bitmap && paint.bitmap->opaque && keepsOpaque(paint.bitmapTransform))
    row_ = opaqueRow;
  if (mask || add || box) {
    row_ = maskedRow;
    return;
  }
#if defined(__SSE2__) || defined(_M_X64)
  // Colour rows of ends want four pixels between them for the loop there.
  if (row_ == solidRow) ends_ = solidEnds, endsFrom_ = 4;
  if (row_ == colorRow) ends_ = colorEnds, endsFrom_ = 8;
#endif
#if ENGINE_RENDER_GRADIENT_LANES
  if ((paint.kind == Paint::Kind::Linear || paint.kind == Paint::Kind::Radial) && paint.ramp) {
    lanes::withGradient(paint, [&](auto g) {
      using Gradient = decltype(g);
      static_assert(sizeof(Prepared<Gradient>) <= sizeof(gradient_) && alignof(Prepared<Gradient>) <= 16);
      new (gradient_) Prepared<Gradient>(g);
      row_ = gradientRow<Gradient>;
      ends_ = gradientEnds<Gradient>;
    });
  }
#endif
}

void SpanPainter::solidRow(const SpanPainter& p, std::uint32_t* row, int, const CoverageRun* r,
                           const CoverageRun* end) {
  paintSolidRow(row, r, end, p.paint_.color);
}

#if defined(__SSE2__) || defined(_M_X64)
// The runs between the ends of solid rows: blendSolid()'s pixels at full
// coverage, its constants made once for all rows and the runs blended here.
struct SolidRun {
  SolidOver over;
  explicit SolidRun(std::uint32_t c) : over(c) {}
  // n >= 4 pixels, the last four first (as blendColors4).
  void operator()(std::uint32_t* dst, int n) const {
    const __m128i last = over(load4(dst + n - 4));
#pragma GCC unroll 2
    for (int i = 0; i < n - 4; i += 4) store4(dst + i, over(load4(dst + i)));
    store4(dst + n - 4, last);
  }
};

void SpanPainter::solidEnds(const SpanPainter& p, const RowEnds* ends, int count) {
  const std::uint32_t color = p.paint_.color;
  const SolidRun run(color);
  eachRow(p.target_, ends, count, [&](std::uint32_t* row, int, const RowEnds* first, const RowEnds* last) {
    for (const RowEnds* e = first; e < last; ++e) {
      std::uint32_t* px = row + e->x;
      const int between = e->n - 2 * e->reach;
      if (between >= 4)
        run(px + e->reach, between);
      else
        blendSolid(px + e->reach, between, color, 256);
      blendEnds<FullEnds::Truncated>(px, *e, [&run](int, int, int, int) { return run.over.color; });
    }
  });
}

void SpanPainter::colorEnds(const SpanPainter& p, const RowEnds* ends, int count) {
  eachRow(p.target_, ends, count, [&](std::uint32_t* row, int y, const RowEnds* first, const RowEnds* last) {
    const int x0 = first->x;
    fetchSpan(p.paint_, x0, y, last[-1].x + last[-1].n - x0, p.colors_);
    for (const RowEnds* e = first; e < last; ++e) paintColorEnds(row + e->x, p.colors_ + (e->x - x0), *e);
  });
}
#else
void SpanPainter::solidEnds(const SpanPainter&, const RowEnds*, int) {}
void SpanPainter::colorEnds(const SpanPainter&, const RowEnds*, int) {}
#endif

void SpanPainter::colorRow(const SpanPainter& p, std::uint32_t* row, int y, const CoverageRun* r,
                           const CoverageRun* end) {
  const int x0 = r->x;
  fetchSpan(p.paint_, x0, y, end[-1].x + end[-1].n - x0, p.colors_);
  paintColorRow(row + x0, p.colors_, x0, r, end);
}

// An opaque bitmap's fully covered runs replace what is below them, as the
// blend would to the bit.
void SpanPainter::opaqueRow(const SpanPainter& p, std::uint32_t* row, int y, const CoverageRun* r,
                            const CoverageRun* end) {
  const int x0 = r->x;
  const std::uint32_t* colors = p.colors_;
  fetchSpan(p.paint_, x0, y, end[-1].x + end[-1].n - x0, p.colors_);
  for (; r < end; ++r) {
    const int i = r->x - x0;
    if (r->cover >= 256)
      std::copy_n(colors + i, r->n, row + r->x);
    else
      paintColorRow(row + x0, colors, x0, r, r + 1);
  }
}

void SpanPainter::maskedRow(const SpanPainter& p, std::uint32_t* row, int y, const CoverageRun* r,
                            const CoverageRun* end) {
  if (p.box_) growBox(*p.box_, y, r, int(end - r));
  const bool solid = p.paint_.kind == Paint::Kind::Solid;
  const int x0 = r->x;
  if (!solid) fetchSpan(p.paint_, x0, y, end[-1].x + end[-1].n - x0, p.colors_);
  const std::uint8_t* mask = p.mask_ ? p.mask_ + std::size_t(y) * p.target_.width : nullptr;
  paintMaskedRow(row, p.colors_, x0, r, end, solid ? &p.paint_.color : nullptr, mask, p.add_);
}

void SpanPainter::operator()(int y, const CoverageRun* runs, int count) {
  std::uint32_t* row = target_.pixels + std::size_t(y) * target_.stride;
  prefetchBelow(target_, row, y, runs[0].x, runs[count - 1].x + runs[count - 1].n - 1);
  row_(*this, row, y, runs, runs + count);
}

void SpanPainter::ends(const RowEnds* e, int count) { ends_(*this, e, count); }

}  // namespace engine::render
