#include "engine/player/text_drawer.h"

namespace engine {
namespace {

Matrix placed(const Matrix& toDevice, float x, float y, float scale) {
  return toDevice * Matrix{scale, 0, 0, scale, x, y};
}

std::uint32_t key(Rgba c) {
  return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
         static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

}  // namespace

void TextDrawer::flush(render::Surface& target) {
  if (!pending_) return;
  ras_.fill(target, nonZero_ ? render::FillRule::NonZero : render::FillRule::EvenOdd, paint_);
  pending_ = false;
}

void TextDrawer::add(render::Surface& target, const swf::GlyphOutline& g, const Matrix& m, Rgba color,
                     const ColorTransform& cx) {
  Rgba shown = cx.apply(color);
  if (pending_ && (key(shown) != color_ || g.nonZero != nonZero_)) flush(target);
  if (!pending_) {
    paint_ = render::Paint::solid(shown);
    color_ = key(shown);
    nonZero_ = g.nonZero;
    pending_ = true;
  }
  std::size_t p = 0;
  for (std::uint8_t verb : g.verbs) {
    if (verb == swf::GlyphOutline::Quad) {
      if (p + 2 > g.points.size()) break;
      ras_.quadTo(m.apply(g.points[p]), m.apply(g.points[p + 1]));
      p += 2;
      continue;
    }
    if (p + 1 > g.points.size()) break;
    if (verb == swf::GlyphOutline::Move) ras_.moveTo(m.apply(g.points[p]));
    else ras_.lineTo(m.apply(g.points[p]));
    ++p;
  }
}

void TextDrawer::drawStatic(render::Surface& target, const swf::Movie& movie, const swf::StaticText& text,
                            const Matrix& toDevice, const ColorTransform& cx) {
  Matrix m = toDevice * text.matrix;
  const swf::Font* font = nullptr;
  std::uint16_t fontId = 0;
  for (const swf::TextGlyph& g : text.glyphs) {
    if (!font || g.font != fontId) {
      font = movie.font(g.font);
      fontId = g.font;
    }
    if (!font || g.glyph >= font->glyphs.size()) continue;
    add(target, font->glyphs[g.glyph], placed(m, g.x, g.y, g.height / swf::GlyphOutline::kEmUnits), g.color, cx);
  }
  flush(target);
}

void TextDrawer::rectangle(float x0, float y0, float x1, float y1, const Matrix& m) {
  ras_.moveTo(m.apply({x0, y0}));
  ras_.lineTo(m.apply({x1, y0}));
  ras_.lineTo(m.apply({x1, y1}));
  ras_.lineTo(m.apply({x0, y1}));
  ras_.closePath();
}

void TextDrawer::drawEdit(render::Surface& target, const EditText& field, const TextLayout& layout,
                          const Matrix& toDevice, const ColorTransform& cx) {
  const swf::TwipRect& b = field.definition().bounds;
  float x0 = static_cast<float>(b.xMin), y0 = static_cast<float>(b.yMin);
  float x1 = static_cast<float>(b.xMax), y1 = static_cast<float>(b.yMax);
  if (field.background()) {
    rectangle(x0, y0, x1, y1, toDevice);
    ras_.fill(target, render::FillRule::NonZero, render::Paint::solid(cx.apply(field.backgroundColor())));
  }
  for (const LaidGlyph& g : layout.glyphs) add(target, *g.outline, placed(toDevice, g.x, g.y, g.scale), g.color, cx);
  flush(target);
  for (const LaidRect& r : layout.underlines) {
    rectangle(r.x0, r.y0, r.x1, r.y1, toDevice);
    ras_.fill(target, render::FillRule::NonZero, render::Paint::solid(cx.apply(r.color)));
  }
  if (field.border()) {
    rectangle(x0, y0, x1, y1, toDevice);
    render::StrokeStyle hairline;
    hairline.width = 0;
    ras_.stroke(target, hairline, render::Paint::solid(cx.apply(field.borderColor())));
  }
}

}  // namespace engine
