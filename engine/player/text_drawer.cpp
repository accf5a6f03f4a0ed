/*
 * Turns glyph outlines into filled paths on a surface. Static and edit text both pass through
 * add(), which gathers glyphs in the rasterizer's path while their colour and fill rule stay the
 * same, and flush(), which fills what has gathered. Boxes and underlines use that same rasterizer,
 * so no glyphs may be pending when they are drawn. drawEdit() also narrows the rasterizer's clip
 * to the field while it works.
 */
#include "engine/player/text_drawer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The outline is scaled first, then moved, then taken to the device, so x and y are in the text's
// units and not in em units.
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

// Colours are compared after the transform, so glyphs whose shown colours match share one fill.
// The flush has to come before the new outline is added, or this glyph would be filled in the
// previous colour.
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
  // A Quad takes two points, control and end, and other verbs one. An outline with too few points
  // stops early: a Quad at p = 3 of 4 points would need a fifth.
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
    // Glyphs in a row with one font id share a lookup; an id that finds no font is looked up again
    // at the next glyph.
    if (!font || g.font != fontId) {
      font = movie.font(g.font);
      fontId = g.font;
    }
    if (!font || g.glyph >= font->glyphs.size()) continue;
    add(target, font->glyphs[g.glyph], placed(m, g.x, g.y, g.height / swf::GlyphOutline::kEmUnits), g.color, cx);
  }
  // The last batch is still pending when the loop ends.
  flush(target);
}

// Adds to the path without filling it; the caller does that.
void TextDrawer::rectangle(float x0, float y0, float x1, float y1, const Matrix& m) {
  ras_.moveTo(m.apply({x0, y0}));
  ras_.lineTo(m.apply({x1, y0}));
  ras_.lineTo(m.apply({x1, y1}));
  ras_.lineTo(m.apply({x0, y1}));
  ras_.closePath();
}

IntRect fieldBox(const swf::TwipRect& b, const Matrix& m) {
  // All four corners are needed because a turned or skewed matrix can make any of them the
  // outermost.
  Point c[4] = {m.apply({static_cast<float>(b.xMin), static_cast<float>(b.yMin)}),
                m.apply({static_cast<float>(b.xMax), static_cast<float>(b.yMin)}),
                m.apply({static_cast<float>(b.xMin), static_cast<float>(b.yMax)}),
                m.apply({static_cast<float>(b.xMax), static_cast<float>(b.yMax)})};
  float x0 = c[0].x, x1 = x0, y0 = c[0].y, y1 = y0;
  for (const Point& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  auto pixel = [](float v) {
    // Clamping comes before the cast, as converting a float beyond the integer's range is
    // undefined. The limit also leaves room for the extra border pixel drawEdit() adds.
    return static_cast<std::int32_t>(std::clamp(std::round(v), -1.0e8f, 1.0e8f));
  };
  return {pixel(x0), pixel(y0), pixel(x1), pixel(y1)};
}

void TextDrawer::box(render::Surface& target, const IntRect& r, Rgba color) {
  if (r.empty()) return;
  auto f = [](std::int32_t v) { return static_cast<float>(v); };
  ras_.moveTo({f(r.x0), f(r.y0)});
  ras_.lineTo({f(r.x1), f(r.y0)});
  ras_.lineTo({f(r.x1), f(r.y1)});
  ras_.lineTo({f(r.x0), f(r.y1)});
  ras_.closePath();
  ras_.fill(target, render::FillRule::NonZero, render::Paint::solid(color));
}

void TextDrawer::drawEdit(render::Surface& target, const EditText& field, const TextLayout& layout,
                          const Matrix& toDevice, const ColorTransform& cx, const IntRect& area, float /*viewScale*/) {
  // Flash Player shows nothing of a field mirrored by a negative scale.
  if (toDevice.a < 0 || toDevice.d < 0) return;
  IntRect frame = fieldBox(field.definition().bounds, toDevice);
  // The border's right and bottom lines lie just outside the box, as Flash
  // Player draws them.
  int outer = field.border() ? 1 : 0;
  IntRect clip{std::max(area.x0, frame.x0), std::max(area.y0, frame.y0), std::min(area.x1, frame.x1 + outer),
               std::min(area.y1, frame.y1 + outer)};
  // Leaving here is fine for the caller's clip, which has not been changed yet.
  if (clip.empty()) return;
  ras_.setClip(clip);
  if (field.background()) box(target, frame, cx.apply(field.backgroundColor()));
  const swf::TwipRect& b = field.definition().bounds;
  // Device text is neither stretched nor turned: it takes the field's
  // vertical scale both ways, and starts where the field's corner inside its
  // 2-pixel gutter lands.
  Point inner{static_cast<float>(b.xMin) + 40, static_cast<float>(b.yMin) + 40};
  Point corner = toDevice.apply(inner);
  // The length of the field's vertical unit on the device, which a rotation does not alter. With c
  // = 0 and d = 0.05, 20 twips make one pixel.
  float scale = std::hypot(toDevice.c, toDevice.d);
  // The translation cancels the scaling of the inner corner, so that point lands exactly on
  // `corner`.
  Matrix unscaled{scale, 0, 0, scale, corner.x - scale * inner.x, corner.y - scale * inner.y};
  // A scrolled field draws its text up by the lines scrolled past.
  float up = field.scrollOffset();
  for (const LaidGlyph& g : layout.glyphs)
    add(target, *g.outline, placed(g.device ? unscaled : toDevice, g.x, g.y - up, g.scale), g.color, cx);
  // Glyphs left pending would join the first underline's path and take its colour.
  flush(target);
  for (const LaidRect& r : layout.underlines) {
    rectangle(r.x0, r.y0 - up, r.x1, r.y1 - up, r.device ? unscaled : toDevice);
    ras_.fill(target, render::FillRule::NonZero, render::Paint::solid(cx.apply(r.color)));
  }
  if (field.border()) {
    // One crisp pixel along each edge, as Flash Player draws it at any scale.
    Rgba c = cx.apply(field.borderColor());
    // The top and bottom lines own the corners and the side lines stop short of them, so a
    // translucent border is not blended twice there. With a frame from 10 to 50, the right line
    // fills column 50.
    box(target, {frame.x0, frame.y0, frame.x1 + 1, frame.y0 + 1}, c);
    box(target, {frame.x0, frame.y1, frame.x1 + 1, frame.y1 + 1}, c);
    box(target, {frame.x0, frame.y0 + 1, frame.x0 + 1, frame.y1}, c);
    box(target, {frame.x1, frame.y0 + 1, frame.x1 + 1, frame.y1}, c);
  }
  ras_.setClip(area);
}

}  // namespace engine
