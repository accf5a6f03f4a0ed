#pragma once
#include <cstdint>
#include <vector>

namespace engine::render {

// Flash's blur: a box `size` pixels wide, centred, whose end taps weigh what
// of them the box covers, run `passes` times each way. Sizes at or below a
// pixel leave the image as it is.
struct BoxKernel {
  int reach = 0;  // taps on each side of the centre
  int edge = 0;   // weight of the outermost taps, of 256 for a whole one
  int divisor = 1;
};
BoxKernel boxKernel(float size);

// How far `passes` runs of a box of `size` spread an image, in pixels.
int blurReach(float size, int passes);

// Blurs a premultiplied BGRA image in place; outside it counts as clear.
void blurPixels(std::uint32_t* pixels, int width, int height, int stride, float sizeX, float sizeY, int passes,
                std::vector<std::uint32_t>& line);

// The same for one 8-bit plane, row after row of `width`.
void blurPlane(std::uint8_t* plane, int width, int height, float sizeX, float sizeY, int passes,
               std::vector<std::uint32_t>& line);

}  // namespace engine::render
