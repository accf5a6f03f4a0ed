#pragma once
// The scanner's own pieces shared by its row paths (coverage_scanner.cpp)
// and its general path (coverage_general.cpp).
#include "engine/render/coverage_scanner.h"

namespace engine::render {

// The row's runs so far and the one being grown: from pixel `start` on,
// `count` samples inside per pixel. Runs stay maximal: a run given up at
// the pixel it began is taken back.
struct CoverageScanner::RunBuilder {
  CoverageRun* runs;
  std::int32_t x0;
  std::uint32_t weight;
  std::int32_t end = 0, start = 0;
  std::uint32_t count = 0;

  void from(std::int32_t p, std::uint32_t n) {
    if (n == count) return;
    if (p > start) {
      if (count) runs[end++] = {x0 + start, p - start, count * weight};
      start = p;
    } else if (end && runs[end - 1].cover == n * weight && runs[end - 1].x + runs[end - 1].n == x0 + p) {
      start = runs[--end].x - x0;
    }
    count = n;
  }
};

// Each sub-scanline's one interval inside, [lo, hi), and their extremes
// over the sub-scanlines that have one; a sub-scanline without has lo
// INT32_MAX and hi 0, and `full` counts 4 samples for each one with.
struct CoverageScanner::Ends {
  std::int32_t lo[4], hi[4];
  std::int32_t loMin, loMax, hiMin, hiMax;
  std::int32_t full;
};

}  // namespace engine::render
