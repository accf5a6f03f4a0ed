#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/paint_bitmap.h"
#include "engine/render/pixel.h"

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

// Texel index of column or row c, wrapped or clamped.
int wrapOrClamp(long long c, int size, bool repeat) {
  if (repeat) return static_cast<int>(((c % size) + size) % size);
  return static_cast<int>(c < 0 ? 0 : c >= size ? size - 1 : c);
}

// Each channel weighed with 8-bit weights and truncated, across then down.
std::uint32_t plainBilinear(const Surface& s, bool repeat, double u, double v) {
  u -= 0.5, v -= 0.5;  // between texel centres
  const long long x = static_cast<long long>(std::floor(u)), y = static_cast<long long>(std::floor(v));
  const std::uint32_t fu = static_cast<std::uint32_t>((u - double(x)) * 256), fv = static_cast<std::uint32_t>((v - double(y)) * 256);
  auto at = [&](long long cx, long long cy) {
    return s.pixels[wrapOrClamp(cy, s.height, repeat) * s.stride + wrapOrClamp(cx, s.width, repeat)];
  };
  auto mix = [](std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    std::uint32_t r = 0;
    for (int shift = 0; shift < 32; shift += 8)
      r |= (((a >> shift & 255) * (256 - f) + (b >> shift & 255) * f) >> 8) << shift;
    return r;
  };
  return mix(mix(at(x, y), at(x + 1, y), fu), mix(at(x, y + 1), at(x + 1, y + 1), fu), fv);
}

}  // namespace

// Long spans under rotation, shear and far offsets pick the texels and
// weights a per-pixel evaluation picks, to the last pixel of the row, inside
// the bitmap and past its edges, repeating or clamped, nearest or smoothed.
TEST(BitmapPaint, StepsAlongLongSpansWithoutDrift) {
  const int w = 7, h = 5;
  std::vector<std::uint32_t> texels(w * h);
  for (int i = 0; i < w * h; ++i)
    texels[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 0x25 + 0x30) << 24 | static_cast<std::uint32_t>(i * 0x050301);
  Surface bitmap{texels.data(), w, h, w};
  const Matrix matrices[] = {
      {0.37f, 0.11f, -0.2f, 0.29f, 3.25f, -1.5f},
      {-0.013f, 0.0071f, 0.5f, 0.5f, -100000.5f, 2.0f},
      {3.1f, -2.7f, 0.0f, 1.0f, 0.5f, 0.5f},
      {0.0623f, 0.0311f, 0.0f, 1.0f, 1.25f, 1.75f},  // magnified: mostly inside
  };
  const int n = 4000;
  std::vector<std::uint32_t> row(n);
  for (const Matrix& m : matrices)
    for (bool smooth : {false, true})
    for (bool repeat : {true, false}) {
      Paint p;
      p.kind = Paint::Kind::Bitmap;
      p.bitmap = &bitmap;
      p.smooth = smooth;
      p.repeat = repeat;
      p.toPaint = m;
      Point at = m.apply({0.5f, 0.5f});
      fetchBitmapSpan(p, at, n, row.data());
      int wrong = 0;
      for (int i = 0; i < n; ++i) {
        double u = double(at.x) + double(m.a) * i, v = double(at.y) + double(m.b) * i;
        // A position within a hair of a texel edge, or of a weight's step
        // when smoothed, may fall either way.
        const double grain = smooth ? 256 : 1;
        double eu = u * grain - std::floor(u * grain), ev = v * grain - std::floor(v * grain);
        if (eu < 1e-4 || eu > 1 - 1e-4 || ev < 1e-4 || ev > 1 - 1e-4) continue;
        const std::uint32_t want = smooth ? plainBilinear(bitmap, repeat, u, v) : plainNearest(bitmap, repeat, u, v);
        wrong += row[static_cast<std::size_t>(i)] != want;
      }
      EXPECT_EQ(wrong, 0) << "matrix a=" << m.a << " smooth " << smooth << " repeat " << repeat;
    }
}

// A colour transform gives every texel the same colour whether its span
// is long (opaque texels through per-channel tables) or short (each texel
// on its own): opaque, translucent and clear texels, fading and tinting.
TEST(BitmapPaint, ColourTransformAlikeOnLongAndShortSpans) {
  const int w = 600;
  std::vector<std::uint32_t> texels(w);
  for (int i = 0; i < w; ++i) {
    const std::uint8_t a = i % 5 == 0 ? std::uint8_t(i % 256) : 255;
    texels[std::size_t(i)] = premultiply({std::uint8_t(i * 7), std::uint8_t(i * 3), std::uint8_t(i ^ 0x55), a});
  }
  Surface bitmap{texels.data(), w, 1, w};
  ColorTransform fade, tint;
  fade.aMul = 0.37f, fade.rAdd = 20;
  tint.rMul = 0.5f, tint.gMul = 1.5f, tint.bAdd = -40, tint.aAdd = 30;
  for (const ColorTransform& t : {fade, tint}) {
    Paint p;
    p.kind = Paint::Kind::Bitmap;
    p.bitmap = &bitmap;
    p.smooth = false;
    p.bitmapTransform = t;
    p.toPaint = Matrix{1, 0, 0, 1, 0, 0};
    std::vector<std::uint32_t> whole(w), pieces(w);
    fetchBitmapSpan(p, {0.5f, 0.5f}, w, whole.data());
    for (int x = 0; x < w; x += 50) fetchBitmapSpan(p, {x + 0.5f, 0.5f}, 50, pieces.data() + x);
    for (int x = 0; x < w; ++x) ASSERT_EQ(whole[std::size_t(x)], pieces[std::size_t(x)]) << "x " << x << " aMul " << t.aMul;
  }
}

}  // namespace engine::render
