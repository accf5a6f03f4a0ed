#pragma once
#include <cstdint>

// The painter's blends of whole runs, in SSE2 lanes where there are any.
namespace engine::render {

// The same pixels as blendSolid() (a premultiplied colour at coverage
// 0..256 over `n` pixels), eight channels at a time in 16-bit lanes.
void blendSolidRun(std::uint32_t* dst, int n, std::uint32_t color, std::uint32_t cover);

}  // namespace engine::render
