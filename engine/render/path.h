#pragma once
#include <cstdint>
#include <vector>

#include "engine/geom/geometry.h"

namespace engine::render {

// Flattened sub-paths in device pixels: what the rasterizer fills and the
// stroker outlines. A contour is a run of points; filling closes it.
struct Contour {
  std::uint32_t first = 0, count = 0;
  bool closed = false;
};

struct Path {
  std::vector<Point> points;
  std::vector<Contour> contours;
  void clear() { points.clear(), contours.clear(); }
};

}  // namespace engine::render
