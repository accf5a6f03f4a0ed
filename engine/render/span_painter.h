#pragma once
#include <climits>
#include <cstdint>

#include "engine/render/coverage_run.h"
#include "engine/render/paint.h"
#include "engine/render/surface.h"

namespace engine::render {

// Receives the rasterizer's rows of coverage runs and paints them into the
// target: evaluates the paint once along the row, then blends source-over.
// The paint's kind, spread and constants are looked at once, here, not per
// row: each row goes straight to the row painter chosen for them.
class SpanPainter {
 public:
  // `colors` holds at least one row of the clip and 3 more (fetchSpan's
  // room); `mask` is nullptr or one byte per target pixel.
  // `add`: the colours are added (for a layer of fills that do not overlap)
  // instead of blended, and the rows and columns written grow `box`.
  SpanPainter(Surface& target, const Paint& paint, std::uint32_t* colors, const std::uint8_t* mask,
              bool add = false, IntRect* box = nullptr);
  void operator()(int y, const CoverageRun* runs, int count);
  // Rows of one or two intervals with narrow ends, from this many pixels
  // on (the painters that take them; INT32_MAX for the others), a row's
  // intervals next to each other, left to right.
  void ends(const RowEnds* ends, int count);
  int endsFrom() const { return endsFrom_; }

 private:
  using Row = void (*)(const SpanPainter&, std::uint32_t* row, int y, const CoverageRun* runs,
                       const CoverageRun* end);
  static void solidRow(const SpanPainter&, std::uint32_t*, int, const CoverageRun*, const CoverageRun*);
  static void colorRow(const SpanPainter&, std::uint32_t*, int, const CoverageRun*, const CoverageRun*);
  static void opaqueRow(const SpanPainter&, std::uint32_t*, int, const CoverageRun*, const CoverageRun*);
  static void maskedRow(const SpanPainter&, std::uint32_t*, int, const CoverageRun*, const CoverageRun*);
  template <class Gradient>
  static void gradientRow(const SpanPainter&, std::uint32_t*, int, const CoverageRun*, const CoverageRun*);
  using Ends = void (*)(const SpanPainter&, const RowEnds* ends, int count);
  static void solidEnds(const SpanPainter&, const RowEnds*, int);
  static void colorEnds(const SpanPainter&, const RowEnds*, int);
  template <class Gradient>
  static void gradientEnds(const SpanPainter&, const RowEnds*, int);

  Surface& target_;
  const Paint& paint_;
  std::uint32_t* colors_;
  const std::uint8_t* mask_;
  bool add_;
  IntRect* box_;
  Row row_;
  Ends ends_ = nullptr;
  int endsFrom_ = INT32_MAX;
  // The gradient and its tables, set up for its rows (a type of the row
  // painter's), and its colours made ready to blend.
  alignas(16) unsigned char gradient_[2304 + 4096];
};

// Grows `box` to hold the runs of row y.
void growBox(IntRect& box, int y, const CoverageRun* runs, int count);

}  // namespace engine::render
