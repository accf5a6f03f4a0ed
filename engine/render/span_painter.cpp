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
  std::uint32_t keep = 256 - (((color >> 24) * cover * 257 + 65535) >> 16);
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
  for (int i = 0; i < n; ++i) {
    std::uint32_t s = src[i];
    if (s >= 0xFF000000u)
      dst[i] = s;
    else if (s)
      dst[i] = blend(dst[i], s, 256);
  }
}

}  // namespace

void SpanPainter::operator()(int y, int x, int n, std::uint32_t cover) {
  std::uint32_t* dst = target_.pixels + std::size_t(y) * target_.stride + x;
  bool solid = paint_.kind == Paint::Kind::Solid;
  if (!solid) fetchSpan(paint_, x, y, n, colors_);
  if (!mask_) {
    if (solid)
      blendSolid(dst, n, paint_.color, cover);
    else
      blendColors(dst, colors_, n, cover);
    return;
  }
  const std::uint8_t* m = mask_ + std::size_t(y) * target_.width + x;
  for (int i = 0; i < n; ++i) {
    std::uint32_t c = (cover * m[i] + 127) / 255;
    if (c) dst[i] = blend(dst[i], solid ? paint_.color : colors_[i], c);
  }
}

}  // namespace engine::render
