#pragma once
#include <cstdint>

namespace engine::render {

// Pixels [x, x + n) of a row, all at one coverage (0..256).
struct CoverageRun {
  std::int32_t x, n;
  std::uint32_t cover;
};

// A row of one interval with narrow ends, the commonest row of all: pixels
// [x, x + n), n at least the sink's `endsFrom`, all fully covered (256) but
// for the two at each end, whose coverage is cover[0] (x), cover[1]
// (x + 1), cover[2] (x + n - 2) and cover[3] (x + n - 1); an inner one of
// those may be full too.
struct RowEnds {
  std::int32_t x, n;
  alignas(16) std::uint32_t cover[4];  // stored and loaded as one vector
};

}  // namespace engine::render
