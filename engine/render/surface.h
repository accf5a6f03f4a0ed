#pragma once
#include <cstdint>

#include "engine/geom/geometry.h"

namespace engine::render {

// A 32-bit premultiplied BGRA image, the layout a top-down DIB section
// blits without conversion: pixel = b | g << 8 | r << 16 | a << 24.
struct Surface {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // in pixels
  bool opaque = false;  // every pixel's alpha is 255: painting it over others is a copy
};

// Whether every pixel of the surface has alpha 255.
bool allOpaque(const Surface& s);

}  // namespace engine::render
