#pragma once
#include <cstdint>
#include <vector>

#include "tools/swfwriter/movie_writer.h"

namespace swfwriter {

// One filter of a PlaceObject3 FILTERLIST, by its number in the file:
// 0 drop shadow, 1 blur, 2 glow, 3 bevel, 4 gradient glow, 5 convolution,
// 6 colour matrix, 7 gradient bevel. Only the fields of its kind are written.
struct FilterRecord {
  std::uint8_t kind = 1;
  double blurX = 4, blurY = 4;
  double angle = 0, distance = 0;  // radians, pixels
  double strength = 1;
  int passes = 1;
  bool inner = false, knockout = false, compositeSource = true, onTop = false;
  Rgba color{0, 0, 0, 255};      // shadow, glow, bevel shadow, convolution default
  Rgba highlight{255, 255, 255, 255};
  std::vector<Rgba> stops;       // gradient kinds
  std::vector<std::uint8_t> ratios;
  std::uint8_t matrixX = 0, matrixY = 0;
  float divisor = 1, bias = 0;
  bool clamp = true, preserveAlpha = true;
  std::vector<float> matrix;     // convolution cells, or the colour matrix's 20
};

// The FILTERLIST bytes for Placement::filters.
std::vector<std::uint8_t> filterList(const std::vector<FilterRecord>& filters);

}  // namespace swfwriter
