#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/player/bitmap_cache.h"
#include "engine/render/paint.h"
#include "engine/render/pixel_store.h"
#include "engine/render/rasterizer.h"
#include "engine/render/surface.h"
#include "engine/swf/movie.h"

namespace engine {

// Feeds a parsed shape's paths to the rasterizer under a device matrix.
class ShapeDrawer {
 public:
  explicit ShapeDrawer(render::Rasterizer& rasterizer, BitmapCache* bitmaps = nullptr)
      : ras_(rasterizer), bitmaps_(bitmaps) {}

  // Forgets what belonged to the last movie.
  void reset();

  // viewScale: device pixels per stage twip, for strokes of a fixed width.
  void draw(render::Surface& target, const swf::Movie& movie, const swf::Shape& shape,
            const Matrix& toDevice, const ColorTransform& cx, float viewScale);
  // Adds the shape's fills to an 8-bit mask of the target's size.
  void drawMask(std::uint8_t* mask, int width, int height, const swf::Movie& movie,
                const swf::Shape& shape, const Matrix& toDevice);
  // The same for a shape whose paths and styles live in a store of its own
  // rather than the movie's, as a morph's at its ratio do.
  void draw(render::Surface& target, const swf::Movie& movie, const swf::ShapeStore& store,
            const swf::Shape& shape, const Matrix& toDevice, const ColorTransform& cx, float viewScale);
  void drawMask(std::uint8_t* mask, int width, int height, const swf::ShapeStore& store, const swf::Shape& shape,
                const Matrix& toDevice);
  // Bitmap fills name these script bitmaps by index while set (a script's
  // drawing), the movie's bitmaps otherwise.
  void setScriptBitmaps(const std::vector<std::shared_ptr<render::PixelStore>>* bitmaps) { scriptBitmaps_ = bitmaps; }
  // A bitmap's rectangle filled with its pixels; `toDevice` maps them.
  void drawBitmap(render::Surface& target, const render::Surface& pixels, const Matrix& toDevice,
                  const ColorTransform& cx, bool smooth);

 private:
  // Sends the path's edges; returns false when there is nothing to draw.
  bool emit(const swf::ShapeStore& store, const swf::Shape& shape, const swf::ShapePath& path, const Matrix& m,
            bool closeRings);
  bool fillPaint(const swf::Movie& movie, const swf::ShapeStore& store, const swf::FillStyle& f,
                 const Matrix& toDevice, const ColorTransform& cx, render::Paint& out);
  bool bitmapPaint(const swf::Movie& movie, const swf::BitmapFill& b, const Matrix& toDevice,
                   const ColorTransform& cx, render::Paint& out);
  void stroke(render::Surface& target, const swf::Movie& movie, const swf::ShapeStore& store,
              const swf::LineStyle& l, const Matrix& toDevice, const ColorTransform& cx, float viewScale);

  // The ramp of a gradient under a colour transform. Ramps of the movie's
  // gradients drawn without a colour transform are kept, since most are,
  // and so is each one's last ramp under a colour transform (a tinted
  // instance keeps its tint from frame to frame).
  const render::GradientRamp* ramp(const swf::Movie& movie, const swf::ShapeStore& store, std::uint32_t gradient,
                                   const ColorTransform& cx);

  render::Rasterizer& ras_;
  BitmapCache* bitmaps_;
  const std::vector<std::shared_ptr<render::PixelStore>>* scriptBitmaps_ = nullptr;
  render::GradientRamp ramp_;
  std::vector<std::uint32_t> rampSlot_;  // per gradient: 1 + index into ramps_, 0 none
  struct TintedRamp {
    ColorTransform cx;
    std::uint32_t slot = 0;  // 1 + index into ramps_, 0 none
  };
  std::vector<TintedRamp> tinted_;  // per gradient
  std::vector<render::GradientRamp> ramps_;
};

}  // namespace engine
