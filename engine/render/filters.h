#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/render/filter_shadow.h"
#include "engine/render/surface.h"
#include "engine/geom/filter.h"

namespace engine::render {

// Pixels a filter list adds around what it is given, on each side.
struct FilterMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// How far the result grows past the object's box.
FilterMargins filterGrowth(std::span<const Filter> list, float scale);
// How far a pixel of the result may lie from the pixels it depends on:
// at least the growth, more for filters that read neighbours in place.
FilterMargins filterReach(std::span<const Filter> list, float scale);

IntRect grow(const IntRect& r, const FilterMargins& m);

struct FilterScratch {
  ShadowScratch shadow;
  std::vector<std::uint32_t> line;
  std::vector<float> convolution;
};

// Runs `list` in order over `image`, premultiplied, whose first pixel is
// device pixel (x0, y0); `box` is the object's own box in device pixels.
// Each filter works within the box grown by the filters before it.
void applyFilters(Surface& image, int x0, int y0, const IntRect& box, std::span<const Filter> list, float scale,
                  FilterScratch& scratch);

}  // namespace engine::render
