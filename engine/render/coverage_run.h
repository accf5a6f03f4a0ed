#pragma once
#include <cstdint>

namespace engine::render {

// Pixels [x, x + n) of a row, all at one coverage (0..256).
struct CoverageRun {
  std::int32_t x, n;
  std::uint32_t cover;
};

// An interval of row y with narrow ends (one of them, the commonest row of
// all; two where the row has a dent or a hole, a pixel or more apart): pixels
// [x, x + n), all fully covered (256) but for `reach` (2 or 4) pixels at
// each end, whose coverage is in `cover`: x, x + 1, x + n - 2, x + n - 1
// for 2; x .. x + 3 and x + n - 4 .. x + n - 1 for 4. Coverage grows over
// the left end and shrinks over the right one (some of those may be full
// too). n is at least the sink's `endsFrom`, 4 more for a reach of 4.
struct RowEnds {
  std::int32_t x, n, reach, y;
  alignas(16) std::uint32_t cover[8];  // stored and loaded as vectors
};

}  // namespace engine::render
