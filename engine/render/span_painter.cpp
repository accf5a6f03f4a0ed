#include "engine/render/span_painter.h"

#include <algorithm>

#include "engine/render/blend_simd.h"
#include "engine/render/gradient_blend.h"
#include "engine/render/paint_fetch.h"
#include "engine/render/pixel.h"

namespace engine::render {

void blendSolid(std::uint32_t* dst, int n, std::uint32_t color, std::uint32_t cover) {
  if (cover >= 256 && color >> 24 == 255) {
    std::fill(dst, dst + n, color);
    return;
  }
  // The source's share is the same for every pixel: only the destination's
  // two multiplies remain per pixel.
  std::uint32_t keep = keepShare(color >> 24, cover);
  std::uint32_t rb = (color & 0x00FF00FF) * cover, ag = (color >> 8 & 0x00FF00FF) * cover;
  for (int i = 0; i < n; ++i) {
    std::uint32_t d = dst[i];
    dst[i] = ((rb + (d & 0x00FF00FF) * keep) >> 8 & 0x00FF00FF) |
             ((ag + (d >> 8 & 0x00FF00FF) * keep) & 0xFF00FF00);
  }
}

namespace {

#if defined(__SSE2__) || defined(_M_X64)
int blendColors4(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t cover) {
  const __m128i c16 = _mm_set1_epi16(short(cover));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    __m128i* d = reinterpret_cast<__m128i*>(dst + i);
    _mm_storeu_si128(d, cover < 256 ? blendCover4(_mm_loadu_si128(d), s, c16) : blendOver4(_mm_loadu_si128(d), s));
  }
  return i;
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

}  // namespace

void growBox(IntRect& box, int y, const CoverageRun* runs, int count) {
  if (box.empty()) box = {runs[0].x, y, runs[0].x, y};
  box.x0 = std::min(box.x0, runs[0].x);
  box.x1 = std::max(box.x1, runs[count - 1].x + runs[count - 1].n);
  box.y0 = std::min(box.y0, y);
  box.y1 = std::max(box.y1, y + 1);
}

void SpanPainter::operator()(int y, const CoverageRun* runs, int count) {
  std::uint32_t* row = target_.pixels + std::size_t(y) * target_.stride;
  bool solid = paint_.kind == Paint::Kind::Solid;
  if (box_) growBox(*box_, y, runs, count);
  // Edge pixels come as runs of one: blended in place, without a call.
  if (solid && !mask_ && !add_) {
    for (const CoverageRun* r = runs; r < runs + count; ++r) {
      if (r->n == 1)
        row[r->x] = blend(row[r->x], paint_.color, r->cover);
      else
        blendSolid(row + r->x, r->n, paint_.color, r->cover);
    }
    return;
  }
  if (!solid && !mask_ && !add_ && blendGradientRow(paint_, y, runs, count, row)) return;
  int x0 = runs[0].x;
  if (!solid) fetchSpan(paint_, x0, y, runs[count - 1].x + runs[count - 1].n - x0, colors_);
  for (const CoverageRun* r = runs; r < runs + count; ++r) {
    std::uint32_t* dst = row + r->x;
    const std::uint32_t* src = colors_ + (r->x - x0);
    if (add_) {
      const std::uint8_t* m = mask_ ? mask_ + std::size_t(y) * target_.width + r->x : nullptr;
      for (int i = 0; i < r->n; ++i) {
        std::uint32_t c = m ? (r->cover * m[i] + 127) / 255 : r->cover;
        dst[i] = addSaturated(dst[i], scale256Rounded(solid ? paint_.color : src[i], c));
      }
      continue;
    }
    if (!mask_) {
      if (r->n == 1)
        *dst = blend(*dst, *src, r->cover);
      else
        blendColors(dst, src, r->n, r->cover);
      continue;
    }
    const std::uint8_t* m = mask_ + std::size_t(y) * target_.width + r->x;
    for (int i = 0; i < r->n; ++i) {
      std::uint32_t c = (r->cover * m[i] + 127) / 255;
      if (c) dst[i] = blend(dst[i], solid ? paint_.color : src[i], c);
    }
  }
}

}  // namespace engine::render
