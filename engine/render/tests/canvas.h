/*
 * Gives tests a pixel buffer wrapped as a Surface with channel readers, a white paint, and a
 * rectangle path that the caller still has to fill.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/rasterizer.h"

namespace engine::render::testing {

// A small surface filled with one colour, and the pixel accessors tests need.
struct Canvas {
  // Must stay declared before surface, whose initializer takes this vector's data pointer;
  // reallocating the vector would leave surface dangling.
  std::vector<std::uint32_t> pixels;
  Surface surface;
  Canvas(int width, int height, std::uint32_t fill = 0xFF000000)
      : pixels(std::size_t(width) * height, fill), surface{pixels.data(), width, height, width} {}
  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * surface.stride + x]; }
  int red(int x, int y) const { return int(at(x, y) >> 16 & 255); }
  int alpha(int x, int y) const { return int(at(x, y) >> 24); }
};

inline void rect(Rasterizer& r, float x0, float y0, float x1, float y1) {
  r.moveTo({x0, y0});
  r.lineTo({x1, y0});
  r.lineTo({x1, y1});
  r.lineTo({x0, y1});
  r.closePath();
}

inline Paint white() { return Paint::solid({255, 255, 255, 255}); }

}  // namespace engine::render::testing
