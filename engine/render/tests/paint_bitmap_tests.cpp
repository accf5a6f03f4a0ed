#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/paint_bitmap.h"

namespace engine::render {
namespace {

// Each pixel on its own, in doubles: what the stepping along a span must
// agree with.
std::uint32_t plainNearest(const Surface& s, bool repeat, double u, double v) {
  auto index = [repeat](double c, int size) {
    long long i = static_cast<long long>(std::floor(c));
    if (repeat) return static_cast<int>(((i % size) + size) % size);
    return static_cast<int>(i < 0 ? 0 : i >= size ? size - 1 : i);
  };
  return s.pixels[index(v, s.height) * s.stride + index(u, s.width)];
}

}  // namespace

// Long spans under rotation, shear and far offsets pick the texels a
// per-pixel evaluation picks, to the last pixel of the row.
TEST(BitmapPaint, StepsAlongLongSpansWithoutDrift) {
  const int w = 7, h = 5;
  std::vector<std::uint32_t> texels(w * h);
  for (int i = 0; i < w * h; ++i) texels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x050301);
  Surface bitmap{texels.data(), w, h, w};
  const Matrix matrices[] = {
      {0.37f, 0.11f, -0.2f, 0.29f, 3.25f, -1.5f},
      {-0.013f, 0.0071f, 0.5f, 0.5f, -100000.5f, 2.0f},
      {3.1f, -2.7f, 0.0f, 1.0f, 0.5f, 0.5f},
  };
  const int n = 4000;
  std::vector<std::uint32_t> row(n);
  for (const Matrix& m : matrices)
    for (bool repeat : {true, false}) {
      Paint p;
      p.kind = Paint::Kind::Bitmap;
      p.bitmap = &bitmap;
      p.smooth = false;
      p.repeat = repeat;
      p.toPaint = m;
      Point at = m.apply({0.5f, 0.5f});
      fetchBitmapSpan(p, at, n, row.data());
      int wrong = 0;
      for (int i = 0; i < n; ++i) {
        double u = double(at.x) + double(m.a) * i, v = double(at.y) + double(m.b) * i;
        // A position within a hair of a texel edge may fall either way.
        double eu = u - std::floor(u), ev = v - std::floor(v);
        if (eu < 1e-6 || eu > 1 - 1e-6 || ev < 1e-6 || ev > 1 - 1e-6) continue;
        wrong += row[static_cast<std::size_t>(i)] != plainNearest(bitmap, repeat, u, v);
      }
      EXPECT_EQ(wrong, 0) << "matrix a=" << m.a << " repeat " << repeat;
    }
}

}  // namespace engine::render
