#include "engine/player/focus_frame.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kWidth = 3;

struct Box {
  float x0, y0, x1, y1;
};

// How much of pixel (x, y) the box covers.
float cover(const Box& b, int x, int y) {
  float w = std::min(b.x1, x + 1.0f) - std::max(b.x0, static_cast<float>(x));
  float h = std::min(b.y1, y + 1.0f) - std::max(b.y0, static_cast<float>(y));
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

IntRect FocusFrame::area() const {
  if (!shown) return {};
  return {static_cast<std::int32_t>(std::floor(x0)), static_cast<std::int32_t>(std::floor(y0)),
          static_cast<std::int32_t>(std::ceil(x1)), static_cast<std::int32_t>(std::ceil(y1))};
}

void drawFocusFrame(render::Surface& target, const FocusFrame& f, const IntRect& clip) {
  if (!f.shown || !target.pixels) return;
  // Four bars that do not overlap; a box thinner than two bars is filled.
  float w = std::min(kWidth, (f.x1 - f.x0) / 2), h = std::min(kWidth, (f.y1 - f.y0) / 2);
  const Box bars[4] = {{f.x0, f.y0, f.x1, f.y0 + h},
                       {f.x0, f.y1 - h, f.x1, f.y1},
                       {f.x0, f.y0 + h, f.x0 + w, f.y1 - h},
                       {f.x1 - w, f.y0 + h, f.x1, f.y1 - h}};
  IntRect a = f.area();
  int x0 = std::max({a.x0, clip.x0, 0}), x1 = std::min({a.x1, clip.x1, target.width});
  int y0 = std::max({a.y0, clip.y0, 0}), y1 = std::min({a.y1, clip.y1, target.height});
  for (int y = y0; y < y1; ++y) {
    // Only the rows along the top and bottom need every pixel.
    bool edgeRow = y < f.y0 + h + 1 || y + 1 > f.y1 - h - 1;
    for (int x = x0; x < x1; ++x) {
      if (!edgeRow && x >= f.x0 + w + 1 && x + 1 <= f.x1 - w - 1) x = static_cast<int>(f.x1 - w - 1);
      float c = 0;
      for (const Box& b : bars) c += cover(b, x, y);
      int k = static_cast<int>(std::lround(std::min(c, 1.0f) * 255));
      if (k == 0) continue;
      // Opaque yellow over premultiplied 0xAARRGGBB.
      std::uint32_t& p = target.pixels[static_cast<std::ptrdiff_t>(y) * target.stride + x];
      auto over = [&](int shift, int src) {
        int d = static_cast<int>((p >> shift) & 255);
        return static_cast<std::uint32_t>((src * k + d * (255 - k) + 127) / 255) << shift;
      };
      p = over(24, 255) | over(16, 255) | over(8, 255) | over(0, 0);
    }
  }
}

}  // namespace engine
