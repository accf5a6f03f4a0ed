#pragma once
#include <cstdint>

namespace engine::render {

// Pixels [x, x + n) of a row, all at one coverage (0..256).
struct CoverageRun {
  std::int32_t x, n;
  std::uint32_t cover;
};

}  // namespace engine::render
