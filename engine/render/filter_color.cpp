/*
 * Each pixel is divided by its alpha, put through the matrix, clamped to bytes and multiplied by
 * its new alpha, in place; fewer than 20 weights leave the image untouched.
 */
#include "engine/render/filter_color.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

void applyColorMatrix(Surface& image, const IntRect& area, std::span<const float> m) {
  if (m.size() < 20) return;
  for (int y = area.y0; y < area.y1; ++y) {
    std::uint32_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride;
    for (int x = area.x0; x < area.x1; ++x) {
      std::uint32_t p = row[x];
      int a = static_cast<int>(p >> 24);
      float in[4] = {0, 0, 0, static_cast<float>(a)};  // r, g, b, a
      // A clear pixel keeps zero colour, so only the offsets can tint it.
      if (a > 0)
        for (int c = 0; c < 3; ++c) in[c] = std::min(255.0f, static_cast<float>((p >> (16 - 8 * c)) & 0xFF) * 255.0f / a);
      int out[4];
      for (int c = 0; c < 4; ++c) {
        const float* r = &m[static_cast<std::size_t>(c) * 5];
        float v = r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4];
        // The test also turns NaN into 0.
        out[c] = v > 0 ? static_cast<int>(std::min(v, 255.0f) + 0.5f) : 0;
      }
      int na = out[3];
      // Rounds to nearest and never exceeds na: 255 at alpha 128 gives 128.
      auto pre = [na](int v) { return (v * na + 127) / 255; };
      row[x] = static_cast<std::uint32_t>(pre(out[2])) | static_cast<std::uint32_t>(pre(out[1])) << 8 |
               static_cast<std::uint32_t>(pre(out[0])) << 16 | static_cast<std::uint32_t>(na) << 24;
    }
  }
}

}  // namespace engine::render
