#pragma once
#include <cstdint>

#include "engine/render/coverage_run.h"
#include "engine/render/paint.h"
#include "engine/render/surface.h"

namespace engine::render {

// Receives the rasterizer's rows of coverage runs and paints them into the
// target: evaluates the paint once along the row, then blends source-over.
class SpanPainter {
 public:
  // `colors` holds at least one row of the clip and 3 more (fetchSpan's
  // room); `mask` is nullptr or one byte per target pixel.
  // `add`: the colours are added (for a layer of fills that do not overlap)
  // instead of blended, and the rows and columns written grow `box`.
  SpanPainter(Surface& target, const Paint& paint, std::uint32_t* colors, const std::uint8_t* mask,
              bool add = false, IntRect* box = nullptr)
      : target_(target), paint_(paint), colors_(colors), mask_(mask), add_(add), box_(box) {}
  void operator()(int y, const CoverageRun* runs, int count);

 private:
  Surface& target_;
  const Paint& paint_;
  std::uint32_t* colors_;
  const std::uint8_t* mask_;
  bool add_;
  IntRect* box_;
};

// Grows `box` to hold the runs of row y.
void growBox(IntRect& box, int y, const CoverageRun* runs, int count);

}  // namespace engine::render
