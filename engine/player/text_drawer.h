#pragma once
#include "engine/geom/geometry.h"
#include "engine/player/edit_text.h"
#include "engine/render/rasterizer.h"
#include "engine/render/surface.h"
#include "engine/swf/movie.h"

namespace engine {

// Fills glyph outlines, static text's and edit text's, with solid colours.
class TextDrawer {
 public:
  explicit TextDrawer(render::Rasterizer& rasterizer) : ras_(rasterizer) {}

  void drawStatic(render::Surface& target, const swf::Movie& movie, const swf::StaticText& text,
                  const Matrix& toDevice, const ColorTransform& cx);
  // The field's background, its text, then its border, inside the field's
  // box; `area` is the clip in force, restored afterwards. Device text keeps
  // its size whatever the field's scale: only `viewScale` (device pixels
  // per stage twip) sizes it, from the box's corner.
  void drawEdit(render::Surface& target, const EditText& field, const TextLayout& layout, const Matrix& toDevice,
                const ColorTransform& cx, const IntRect& area, float viewScale);

 private:
  // Adds a glyph to the path being built; glyphs of one colour and rule
  // are filled together.
  void add(render::Surface& target, const swf::GlyphOutline& g, const Matrix& m, Rgba color,
           const ColorTransform& cx);
  void flush(render::Surface& target);
  void rectangle(float x0, float y0, float x1, float y1, const Matrix& m);
  void box(render::Surface& target, const IntRect& device, Rgba color);

  render::Rasterizer& ras_;
  bool pending_ = false;
  bool nonZero_ = false;
  std::uint32_t color_ = 0;
  render::Paint paint_;
};

// The device pixels a field's background covers: from where its bounds'
// left and top edges round to, up to the right and bottom ones.
IntRect fieldBox(const swf::TwipRect& bounds, const Matrix& toDevice);

}  // namespace engine
