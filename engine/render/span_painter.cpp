#include "engine/render/span_painter.h"

#include <algorithm>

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
  std::uint32_t keep = 256 - (alpha256(color >> 24) * cover >> 8);
  std::uint32_t rb = (color & 0x00FF00FF) * cover, ag = (color >> 8 & 0x00FF00FF) * cover;
  for (int i = 0; i < n; ++i) {
    std::uint32_t d = dst[i];
    dst[i] = ((rb + (d & 0x00FF00FF) * keep) >> 8 & 0x00FF00FF) |
             ((ag + (d >> 8 & 0x00FF00FF) * keep) & 0xFF00FF00);
  }
}

namespace {

void blendColors(std::uint32_t* dst, const std::uint32_t* src, int n, std::uint32_t cover) {
  if (cover < 256) {
    for (int i = 0; i < n; ++i) dst[i] = blend(dst[i], src[i], cover);
    return;
  }
  for (int i = 0; i < n; ++i) dst[i] = blendOver(dst[i], src[i]);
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
  if (solid && !mask_ && !add_) {
    for (const CoverageRun* r = runs; r < runs + count; ++r) blendSolid(row + r->x, r->n, paint_.color, r->cover);
    return;
  }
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
