#pragma once
#include <cstdint>
#include <vector>

namespace swfwriter {

// A movie for timing the engine: overlapping translucent curved shapes,
// every other one with a gradient, all of them moving and turning in every
// frame. Deterministic, so runs compare.
struct BenchmarkMovie {
  int shapes = 400;
  int frames = 120;
  int curvesPerShape = 8;
  int width = 550, height = 400;  // pixels
  bool outlines = false;          // a line around every shape too
  bool bitmaps = false;           // bitmap fills instead of colours: smoothed or not, clipped or repeating
  bool masks = false;             // every tenth shape masks the nine above it
  bool filters = false;           // every fourth shape with a drop shadow, a glow or a blur
};

std::vector<std::uint8_t> benchmarkMovie(const BenchmarkMovie& options);

}  // namespace swfwriter
