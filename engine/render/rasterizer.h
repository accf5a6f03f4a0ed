#pragma once
#include <cstdint>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/render/coverage_run.h"
#include "engine/render/coverage_scanner.h"
#include "engine/render/paint.h"
#include "engine/render/path.h"
#include "engine/render/surface.h"

namespace engine::render {

// Widths are device pixels; a width under 1 pixel draws as a 1-pixel hairline.
enum class LineCap : std::uint8_t { Round, None, Square };
enum class LineJoin : std::uint8_t { Round, Bevel, Miter };
struct StrokeStyle {
  float width = 1;
  LineCap startCap = LineCap::Round, endCap = LineCap::Round;
  LineJoin join = LineJoin::Round;
  float miterLimit = 3;
};

// Room the stroker reuses from one stroke to the next.
struct StrokeScratch {
  std::vector<Point> points, directions;
  std::vector<float> lengths;
};

// High samples a 4 x 4 grid in each pixel, as Flash Player's high quality
// does (its edge colours come in steps of 1/16); Low takes one sample at
// the pixel's centre: no anti-aliasing.
enum class Quality : std::uint8_t { Low, High };

// Coverage rasterizer. A caller builds one path in device pixels (any number
// of closed sub-paths; open ones are closed implicitly), then fills it with a
// paint. Curves are flattened here, with a tolerance in device pixels, so the
// caller never flattens. Nothing outside the clip rectangle is touched.
class Rasterizer {
 public:
  void setQuality(Quality q);
  Quality quality() const { return quality_; }
  void setClip(IntRect clip);  // device pixels; also bounds every buffer. Unset: the target
  // Optional 8-bit mask (one byte per pixel of the surface, stride = width):
  // coverage is multiplied by it. nullptr: no mask.
  void setMask(const std::uint8_t* mask);

  void moveTo(Point p);
  void lineTo(Point p);
  void quadTo(Point control, Point p);
  // Curves one after another, curves[2k] the k-th's control point and
  // curves[2k + 1] its end: the same as quadTo for each, in fewer steps.
  void quadsTo(const Point* curves, int count);
  void clear();  // forgets the path built so far

  // Fills the path into the surface (source-over, premultiplied) and clears it.
  void fill(Surface& target, FillRule rule, const Paint& paint);
  // Strokes the path built so far (sub-paths stay open unless closed with
  // closePath) and fills the stroke with the paint; clears the path.
  void stroke(Surface& target, const StrokeStyle& style, const Paint& paint);
  void closePath();

  // Fills the path's coverage into an 8-bit mask image of the surface's size
  // (max of existing and new coverage), and clears the path. For clip layers.
  void fillMask(std::uint8_t* mask, int width, int height, FillRule rule);

  // One shape, several fills: between beginLayer() and endLayer(), fill()
  // and fillMask() add their coverage-weighted colour (or coverage) into a
  // transparent layer instead, and endLayer() blends the layer over the
  // target (or merges it into the mask, keeping the larger coverage) at once.
  // Fills sharing an anti-aliased edge then meet without a seam, as in Flash
  // Player, which draws a shape's fills in one pass. Strokes are not layered.
  void beginLayer();
  void endLayer(Surface& target);
  void endLayer(std::uint8_t* mask, int width, int height);

 private:
  // (The private part is the rasterizer's own business and may change.)
  // Buffers are kept between fills, so a steady frame allocates nothing.
  void beginContour(Point p);
  void appendPoint(Point p);
  void appendPoints(const Point* points, int count);
  void flatten(Point control, Point p, int steps);
  void buildEdges(const Path& path);
  bool setArea(int width, int height);
  void draw(Surface& target, FillRule rule, const Path& path, const Paint& paint, bool add);
  void prepareLayer(int width, int height);

  Quality quality_ = Quality::High;
  IntRect clip_{};
  bool clipSet_ = false;
  IntRect area_{};  // the clip within the target of the current fill
  const std::uint8_t* mask_ = nullptr;
  Path path_, outline_;
  StrokeScratch strokeScratch_;
  bool open_ = false;  // the last contour takes further segments
  Point start_{}, current_{};
  static constexpr int kCurveRoom = 260;
  Point curve_[kCurveRoom];  // a curve's points, flattened
  CoverageScanner scanner_;
  bool layering_ = false;
  std::vector<std::uint32_t> layer_;  // premultiplied, target-sized, zero outside layerBox_
  std::vector<std::uint8_t> layerMask_;
  int layerWidth_ = 0, layerHeight_ = 0;
  IntRect layerBox_{};
  std::vector<std::uint32_t> colors_;  // a span's paint colours
};

}  // namespace engine::render
