/*
 * Draws the icon by sending paths in design units through a pen that scales them to pixels, then
 * filling or stroking them with the engine's rasterizer. Layers are painted back to front: dark
 * rim, red tile, sheen, white swash. The rasterizer works straight on the picture's pixel buffer,
 * and a last pass turns the premultiplied result into the straight alpha that callers get.
 */
#include "tools/make_icon/icon_design.h"

#include "engine/render/rasterizer.h"

namespace make_icon {

using engine::Point;
using engine::Rgba;
using namespace engine::render;

namespace {

// The design lives on a 48-unit grid; every size scales it.
struct Pen {
  // Held by reference: the pen adds to the same path that the caller then fills or strokes.
  Rasterizer& r;
  float scale;
  Point at(float x, float y) const { return {x * scale, y * scale}; }
  void move(float x, float y) { r.moveTo(at(x, y)); }
  void line(float x, float y) { r.lineTo(at(x, y)); }
  void curve(float cx, float cy, float x, float y) { r.quadTo(at(cx, cy), at(x, y)); }
};

// Adds the outline clockwise from the top edge without painting it. Each corner is one quadratic
// curve with the square's own corner as control point.
void roundedSquare(Pen& p, float x0, float y0, float x1, float y1, float radius) {
  p.move(x0 + radius, y0);
  p.line(x1 - radius, y0);
  p.curve(x1, y0, x1, y0 + radius);
  p.line(x1, y1 - radius);
  p.curve(x1, y1, x1 - radius, y1);
  p.line(x0 + radius, y1);
  p.curve(x0, y1, x0, y1 - radius);
  p.line(x0, y0 + radius);
  p.curve(x0, y0, x0 + radius, y0);
}

// Divides each colour channel by alpha, rounding to nearest: channel 64 at alpha 128 gives (64 *
// 255 + 64) / 128 = 128. Alpha 0 returns early to avoid dividing by zero, and the clamp keeps a
// channel from spilling into its neighbour.
std::uint32_t unpremultiply(std::uint32_t px) {
  std::uint32_t a = px >> 24;
  if (a == 0) return 0;
  auto channel = [&](int shift) {
    std::uint32_t c = (px >> shift & 255) * 255 + a / 2;
    std::uint32_t v = c / a;
    return (v > 255 ? 255 : v) << shift;
  };
  return channel(0) | channel(8) | channel(16) | a << 24;
}

}  // namespace

Image drawMovieIcon(int size) {
  Image img{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, 0)};
  // The surface points into img.pixels, so that vector must not be resized while drawing goes on.
  Surface surface{img.pixels.data(), size, size, size};
  Rasterizer r;
  r.setQuality(Quality::High);
  r.setClip({0, 0, size, size});
  Pen p{r, size / 48.0f};

  roundedSquare(p, 2, 2, 46, 46, 10);
  r.fill(surface, FillRule::NonZero, Paint::solid(Rgba{128, 12, 22, 255}));
  roundedSquare(p, 4, 4, 44, 44, 8);
  r.fill(surface, FillRule::NonZero, Paint::solid(Rgba{206, 38, 46, 255}));
  // A lighter upper half gives the tile its sheen.
  p.move(4, 20);
  p.line(4, 12);
  p.curve(4, 4, 12, 4);
  p.line(36, 4);
  p.curve(44, 4, 44, 12);
  p.line(44, 20);
  p.curve(24, 26, 4, 20);
  r.fill(surface, FillRule::NonZero, Paint::solid(Rgba{255, 255, 255, 46}));

  StrokeStyle swash;
  // The pen scales points but not widths, so the stroke is scaled here.
  swash.width = 5.0f * size / 48;
  p.move(33, 12);
  p.curve(24, 9, 22.5f, 19);
  p.line(21, 33);
  p.curve(19.5f, 40, 13, 38);
  r.stroke(surface, swash, Paint::solid(Rgba{255, 255, 255, 255}));
  p.move(15, 23);
  p.line(30, 23);
  r.stroke(surface, swash, Paint::solid(Rgba{255, 255, 255, 255}));

  for (auto& px : img.pixels) px = unpremultiply(px);
  return img;
}

}  // namespace make_icon
