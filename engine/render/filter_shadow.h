#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/surface.h"
#include "engine/geom/filter.h"

namespace engine::render {

// Drop shadow, glow, bevel and their gradient forms: the object's alpha,
// blurred, offset by the angle and distance (both ways for a bevel), made
// a colour and laid under, over or in place of the object. `scale` turns
// the filter's stage pixels into the image's.
struct ShadowScratch {
  std::vector<std::uint8_t> alpha;
  std::vector<std::uint32_t> line;
  std::vector<std::uint32_t> effects;  // a row's
};
void applyShadow(Surface& image, const Filter& f, float scale, ShadowScratch& scratch);

// The offset of a shadow or bevel, in image pixels.
void shadowOffset(const Filter& f, float scale, int& dx, int& dy);

}  // namespace engine::render
