#pragma once
#include <cstdint>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/render/surface.h"
#include "engine/geom/filter.h"

namespace engine::render {

// Flash's convolution: out = sum(matrix * neighbours) / divisor + bias on
// unpremultiplied colour, over `area`. Neighbours outside the area are its
// nearest edge pixel (clamp) or the filter's colour; with preserveAlpha the
// alpha is left as it was.
void applyConvolution(Surface& image, const IntRect& area, const Filter& f, std::vector<float>& scratch);

}  // namespace engine::render
