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
};

}  // namespace engine::render
