#include "engine/render/filter_blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::render {
namespace {

// One run of the box along a line of n values, `step` apart, holding
// `channels` bytes each (of 4). `line` keeps the values before the run.
template <typename T, int Channels>
void boxLine(T* p, std::ptrdiff_t step, int n, const BoxKernel& k, std::uint32_t* line) {
  for (int i = 0; i < n; ++i) line[i] = p[i * step];
  auto channel = [](std::uint32_t v, int c) { return static_cast<int>((v >> (c * 8)) & 0xFF); };
  int sums[4] = {};
  // The taps of full weight around position 0: -(reach-1) .. reach-1.
  for (int j = 0; j < k.reach && j < n; ++j)
    for (int c = 0; c < Channels; ++c) sums[c] += channel(line[j], c);
  const int half = k.divisor / 2;
  // Dividing by the divisor (256 .. 65792) as a multiply and a shift: the
  // sums stay below 2^24, where this reciprocal gives every quotient exactly.
  const std::uint64_t reciprocal = ((std::uint64_t(1) << 42) + std::uint64_t(k.divisor) - 1) / std::uint64_t(k.divisor);
  for (int i = 0; i < n; ++i) {
    std::uint32_t left = i - k.reach >= 0 ? line[i - k.reach] : 0;
    std::uint32_t right = i + k.reach < n ? line[i + k.reach] : 0;
    std::uint32_t out = 0;
    for (int c = 0; c < Channels; ++c) {
      const std::uint32_t sum = std::uint32_t(sums[c] * 256 + k.edge * (channel(left, c) + channel(right, c)) + half);
      const int v = int((sum * reciprocal) >> 42);
      out |= static_cast<std::uint32_t>(std::min(v, 255)) << (c * 8);
    }
    p[i * step] = static_cast<T>(out);
    // Slide the full taps one on.
    for (int c = 0; c < Channels; ++c) {
      sums[c] += channel(right, c);
      if (i - k.reach + 1 >= 0) sums[c] -= channel(line[i - k.reach + 1], c);
    }
  }
}

template <typename T, int Channels>
void blur(T* pixels, int width, int height, std::ptrdiff_t stride, float sizeX, float sizeY, int passes,
          std::vector<std::uint32_t>& line) {
  if (width <= 0 || height <= 0) return;
  BoxKernel kx = boxKernel(sizeX), ky = boxKernel(sizeY);
  passes = std::clamp(passes, 0, 15);
  line.resize(static_cast<std::size_t>(std::max(width, height)));
  for (int pass = 0; pass < passes; ++pass) {
    if (kx.reach > 0)
      for (int y = 0; y < height; ++y) boxLine<T, Channels>(pixels + y * stride, 1, width, kx, line.data());
    if (ky.reach > 0)
      for (int x = 0; x < width; ++x) boxLine<T, Channels>(pixels + x, stride, height, ky, line.data());
  }
}

}  // namespace

BoxKernel boxKernel(float size) {
  BoxKernel k;
  if (!(size > 1)) return k;
  float half = std::min(size, 255.0f) / 2;
  k.reach = static_cast<int>(std::ceil(half - 0.5f));
  // The outermost taps are covered from reach - 0.5 to half.
  k.edge = static_cast<int>(std::lround((half - (static_cast<float>(k.reach) - 0.5f)) * 256));
  k.divisor = (2 * k.reach - 1) * 256 + 2 * k.edge;
  return k;
}

int blurReach(float size, int passes) { return boxKernel(size).reach * std::clamp(passes, 0, 15); }

void blurPixels(std::uint32_t* pixels, int width, int height, int stride, float sizeX, float sizeY, int passes,
                std::vector<std::uint32_t>& line) {
  blur<std::uint32_t, 4>(pixels, width, height, stride, sizeX, sizeY, passes, line);
}

void blurPlane(std::uint8_t* plane, int width, int height, float sizeX, float sizeY, int passes,
               std::vector<std::uint32_t>& line) {
  blur<std::uint8_t, 1>(plane, width, height, width, sizeX, sizeY, passes, line);
}

}  // namespace engine::render
