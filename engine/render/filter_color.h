#pragma once
#include <cstdint>
#include <span>

#include "engine/geom/geometry.h"
#include "engine/render/surface.h"

namespace engine::render {

// Flash's colour matrix: rows r, g, b, a of four weights and an offset in
// 0..255 units, on unpremultiplied colour, over `area` of the image,
// clear pixels included.
void applyColorMatrix(Surface& image, const IntRect& area, std::span<const float> matrix);

}  // namespace engine::render
