#pragma once
#include <cstdint>

#include "engine/geom/geometry.h"
#include "engine/render/surface.h"

namespace engine::render {

// The blend modes of PlaceObject3, by their numbers in the file.
enum class BlendMode : std::uint8_t {
  Normal = 1, Layer, Multiply, Screen, Lighten, Darken, Difference, Add, Subtract, Invert, Alpha, Erase,
  Overlay, HardLight,
};

// Combines `layer`, a group drawn apart, with what lies under it in `target`,
// within `area`. Both are premultiplied and the same size.
void blendLayer(const Surface& layer, Surface& target, const IntRect& area, BlendMode mode);

}  // namespace engine::render
