/*
 * Works in two passes: the area is first copied to scratch as unpremultiplied floats, then each
 * pixel's weighted sum is written back premultiplied. Neighbours are read from scratch alone, so
 * pixels already overwritten never feed later sums. Colour is not weighted by alpha, so clear
 * pixels count as black.
 */
#include "engine/render/filter_convolution.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

void applyConvolution(Surface& image, const IntRect& area, const Filter& f, std::vector<float>& scratch) {
  const int mx = f.matrixX, my = f.matrixY;
  const int w = area.x1 - area.x0, h = area.y1 - area.y0;
  if (mx == 0 || my == 0 || w <= 0 || h <= 0 || f.matrix.size() < static_cast<std::size_t>(mx * my)) return;
  // The area unpremultiplied, four floats a pixel: r, g, b, a.
  scratch.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = image.pixels[static_cast<std::ptrdiff_t>(y + area.y0) * image.stride + x + area.x0];
      float a = static_cast<float>(p >> 24);
      float* o = &scratch[(static_cast<std::size_t>(y) * w + x) * 4];
      for (int c = 0; c < 3; ++c) o[c] = a > 0 ? std::min(255.0f, ((p >> (16 - 8 * c)) & 0xFF) * 255.0f / a) : 0;
      o[3] = a;
    }
  const float edge[4] = {static_cast<float>(f.color.r), static_cast<float>(f.color.g), static_cast<float>(f.color.b),
                         static_cast<float>(f.color.a)};
  // A zero divisor counts as 1, leaving the sum unscaled.
  const float divisor = f.divisor != 0 ? f.divisor : 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float sum[4] = {};
      for (int j = 0; j < my; ++j)
        for (int i = 0; i < mx; ++i) {
          // The centre cell is mx / 2, rounded down: 3 columns reach from -1 to 1, 4 columns from
          // -2 to 1. The matrix is not flipped.
          int sx = x + i - mx / 2, sy = y + j - my / 2;
          const float* s;
          // Bounds are the area's, so image pixels beyond it are not read.
          if (sx >= 0 && sy >= 0 && sx < w && sy < h) s = &scratch[(static_cast<std::size_t>(sy) * w + sx) * 4];
          else if (f.clamp) s = &scratch[(static_cast<std::size_t>(std::clamp(sy, 0, h - 1)) * w + std::clamp(sx, 0, w - 1)) * 4];
          else s = edge;
          float k = f.matrix[static_cast<std::size_t>(j * mx + i)];
          for (int c = 0; c < 4; ++c) sum[c] += k * s[c];
        }
      std::uint32_t& px = image.pixels[static_cast<std::ptrdiff_t>(y + area.y0) * image.stride + x + area.x0];
      int out[4];
      for (int c = 0; c < 4; ++c) {
        float v = sum[c] / divisor + f.bias;
        out[c] = v > 0 ? static_cast<int>(std::min(v, 255.0f) + 0.5f) : 0;
      }
      // px still holds the source pixel here. This must precede the packing, so that colour is
      // premultiplied by the alpha actually stored.
      if (f.preserveAlpha) out[3] = static_cast<int>(px >> 24);
      auto pre = [&](int v) { return (v * out[3] + 127) / 255; };
      px = static_cast<std::uint32_t>(pre(out[2])) | static_cast<std::uint32_t>(pre(out[1])) << 8 |
           static_cast<std::uint32_t>(pre(out[0])) << 16 | static_cast<std::uint32_t>(out[3]) << 24;
    }
}

}  // namespace engine::render
