/*
 * Checks gradient ramps and paints against values worked out independently, either fixed numbers
 * or a float version of the same formula. The ramp tests read entries straight after building. The
 * others build a Paint, give it a matrix from device to paint space, add rectangles to a
 * Rasterizer, fill a Canvas and read pixels back. A Paint points at its ramp or bitmap, so each
 * test keeps that object alive until the fill is done. Small tolerances absorb 8-bit rounding.
 */
#include "engine/render/paint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/rasterizer.h"
#include "engine/render/tests/canvas.h"

namespace engine::render {
namespace {

using testing::Canvas;
using testing::rect;

// With stops at 0 and 255, entry i of the plain Rgb ramp is a grey of about i, so the red of a
// filled pixel reads directly as a gradient position.
GradientRamp blackToWhite(Interpolation mode = Interpolation::Rgb, ColorTransform cx = {}) {
  GradientStop stops[2] = {{0, {0, 0, 0, 255}}, {255, {255, 255, 255, 255}}};
  GradientRamp ramp;
  buildGradientRamp(stops, 2, mode, cx, ramp);
  return ramp;
}

int red(std::uint32_t p) { return int(p >> 16 & 255); }

TEST(GradientRamp, StopsInterpolation) {
  GradientStop stops[3] = {{64, {255, 0, 0, 255}}, {128, {0, 0, 255, 255}}, {192, {0, 0, 255, 0}}};
  GradientRamp ramp;
  buildGradientRamp(stops, 3, Interpolation::Rgb, {}, ramp);
  EXPECT_EQ(ramp.colors[0], 0xFFFF0000u);  // before the first stop: its colour
  EXPECT_EQ(ramp.colors[64], 0xFFFF0000u);
  EXPECT_EQ(ramp.colors[128], 0xFF0000FFu);
  // Halfway from 64 to 128, red and blue are both 127.5, which rounds to 0x80.
  EXPECT_EQ(ramp.colors[96], 0xFF800080u);
  // Halfway from 128 to 192 alpha has fallen to 128, and full blue is scaled by it to 128 as well.
  EXPECT_EQ(ramp.colors[160], 0x80000080u);  // premultiplied
  EXPECT_EQ(ramp.colors[255], 0u);

  ColorTransform halfRed;
  halfRed.rMul = 0.5f;
  halfRed.gAdd = 10;
  // Red 255 * 0.5 is cut to 127 (0x7F), while green 255 + 10 stays at 255.
  EXPECT_EQ(blackToWhite(Interpolation::Rgb, halfRed).colors[255], 0xFF7FFFFFu);
  EXPECT_EQ(blackToWhite(Interpolation::Rgb, halfRed).colors[0], 0xFF000A00u);
}

TEST(GradientRamp, LinearRgbMidpointIsHalfTheLight) {
  GradientRamp rgb = blackToWhite(Interpolation::Rgb), linear = blackToWhite(Interpolation::LinearRgb);
  for (int i : {0, 64, 128, 200, 255}) {
    EXPECT_NEAR(red(rgb.colors[i]), i, 1) << i;
    // Entry i stands for i / 255 of the light, which the sRGB curve then encodes: entry 128 comes
    // out near 188, not 128.
    double l = i / 255.0;
    double srgb = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    EXPECT_NEAR(red(linear.colors[i]), srgb * 255, 1) << i;
  }
}

// A linear gradient whose square spans device x 100..356 on a 600-pixel row.
int linearRed(Spread spread, int x) {
  static GradientRamp ramp = blackToWhite();
  Canvas c(600, 1);
  Paint p;
  p.kind = Paint::Kind::Linear;
  p.ramp = &ramp;
  p.spread = spread;
  // The gradient square runs from -16384 to 16384. Scaled by 256 / 32768 it is 128 pixels to each
  // side of 228, hence 100 to 356. The inverse is taken because toPaint goes from device to paint.
  p.toPaint = Matrix{256.f / 32768, 0, 0, 1, 228, 0}.inverse();
  Rasterizer r;
  rect(r, 0, 0, 600, 1);
  r.fill(c.surface, FillRule::NonZero, p);
  return c.red(x, 0);
}

TEST(Paint, LinearGradientSpreadModes) {
  for (Spread s : {Spread::Pad, Spread::Repeat, Spread::Reflect}) {
    EXPECT_LE(linearRed(s, 100), 1);
    EXPECT_GE(linearRed(s, 355), 254);
    EXPECT_NEAR(linearRed(s, 228), 128, 1);
  }
  // Repeat has a period of 256 pixels, so 356 + k matches 100 + k. Reflect mirrors about the
  // square's edges at 356 and 100, which pairs 356 + k with 355 - k and 99 - k with 100 + k.
  for (int k : {0, 10, 50, 99}) {
    EXPECT_EQ(linearRed(Spread::Pad, 99 - k), 0);
    EXPECT_EQ(linearRed(Spread::Pad, 356 + k), 255);
    EXPECT_NEAR(linearRed(Spread::Repeat, 356 + k), linearRed(Spread::Repeat, 100 + k), 1);
    EXPECT_NEAR(linearRed(Spread::Reflect, 356 + k), linearRed(Spread::Reflect, 355 - k), 1);
    EXPECT_NEAR(linearRed(Spread::Reflect, 99 - k), linearRed(Spread::Reflect, 100 + k), 1);
  }
}

// The focal gradient's circles run from the focus (radius 0) to the unit
// circle: position t is on the circle centred at focus * (1 - t), radius t.
float focalPosition(float x, float y, float focus) {
  // Bisection on t: a point outside circle t needs a larger one, so lo rises, otherwise hi falls.
  // This works because the circles nest while the focus is inside the unit circle.
  float lo = 0, hi = 4;
  for (int i = 0; i < 60; ++i) {
    float t = (lo + hi) / 2, cx = focus * (1 - t);
    (std::hypot(x - cx, y) > t ? lo : hi) = t;
  }
  return lo;
}

TEST(Paint, RadialAndFocalGradients) {
  GradientRamp ramp = blackToWhite();
  for (float focus : {0.f, 0.5f, -0.75f}) {
    Canvas c(200, 200);
    Paint p;
    p.kind = Paint::Kind::Radial;
    p.ramp = &ramp;
    p.focal = focus;
    p.toPaint = Matrix{80.f / 16384, 0, 0, 80.f / 16384, 100, 100}.inverse();
    Rasterizer r;
    rect(r, 0, 0, 200, 200);
    r.fill(c.surface, FillRule::NonZero, p);
    for (int y = 0; y < 200; y += 13)
      for (int x = 0; x < 200; x += 11) {
        // Points beyond the unit circle take the last colour, so the position is capped at 1.
        float t = std::fmin(1, focalPosition((x + 0.5f - 100) / 80, (y + 0.5f - 100) / 80, focus));
        ASSERT_NEAR(c.red(x, y), t * 255, 1.5) << x << "," << y << " focus " << focus;
      }
  }
}

TEST(Paint, BitmapNearestSmoothRepeatAndTransform) {
  std::uint32_t texels[4] = {0xFF000000, 0xFFFF0000, 0xFF0000FF, 0xFFFFFFFF};
  Surface bitmap{texels, 2, 2, 2};
  // Texels are 4 pixels wide here. Pixel 9 samples 9.5 / 4 = 2.375, which wraps to texel 0 or
  // clamps to texel 1. Smoothed, pixel 4 lies at 4.5 / 4 - 0.5 = 0.625 between texel centres,
  // giving red 0.625 * 255 = 159 (0x9F).
  struct Case {
    bool repeat, smooth;
    int x, y;
    std::uint32_t expected;
  } cases[] = {
      {true, false, 1, 1, 0xFF000000}, {true, false, 5, 1, 0xFFFF0000},
      {true, false, 9, 1, 0xFF000000}, {false, false, 9, 1, 0xFFFF0000},
      {false, false, 13, 13, 0xFFFFFFFF}, {true, false, 1, 5, 0xFF0000FF},
      {false, true, 0, 0, 0xFF000000},  // clamped edge: no blending with outside
      {false, true, 4, 0, 0xFF9F0000}, {false, true, 20, 20, 0xFFFFFFFF},
  };
  for (const Case& k : cases) {
    // The green backdrop equals none of the expected colours, so a pixel left unpainted fails.
    Canvas c(24, 24, 0xFF00FF00);
    Paint p;
    p.kind = Paint::Kind::Bitmap;
    p.bitmap = &bitmap;
    p.repeat = k.repeat;
    p.smooth = k.smooth;
    p.toPaint = Matrix{4, 0, 0, 4, 0, 0}.inverse();
    Rasterizer r;
    rect(r, 0, 0, 24, 24);
    r.fill(c.surface, FillRule::NonZero, p);
    EXPECT_EQ(c.at(k.x, k.y), k.expected) << k.x << "," << k.y << " repeat " << k.repeat;
  }
  Canvas c(8, 8);
  Paint p;
  p.kind = Paint::Kind::Bitmap;
  p.bitmap = &bitmap;
  p.smooth = false;
  p.bitmapTransform.rMul = 0.5f;
  p.bitmapTransform.aMul = 0.5f;
  p.toPaint = Matrix{4, 0, 0, 4, 0, 0}.inverse();
  Rasterizer r;
  rect(r, 0, 0, 8, 8);
  r.fill(c.surface, FillRule::NonZero, p);
  EXPECT_NEAR(c.red(5, 1), 64, 1);  // half red at half alpha over black
}

TEST(Paint, TranslucentSourceOverPremultipliedDestination) {
  struct Case {
    Rgba src;
    std::uint32_t dst;
    float cover;  // 1 or the left half of a pixel
  } cases[] = {
      {{255, 0, 0, 128}, 0xFF0000FF, 1},   {{255, 255, 255, 64}, 0x80404040, 1},
      {{10, 200, 90, 200}, 0x40102030, 1}, {{255, 128, 0, 255}, 0x00000000, 0.5f},
      {{0, 0, 0, 1}, 0xFFFFFFFF, 1},       {{200, 100, 50, 77}, 0xC0B0A090, 0.5f},
  };
  for (const Case& k : cases) {
    Canvas c(1, 1, k.dst);
    Rasterizer r;
    rect(r, 0, 0, k.cover, 1);
    r.fill(c.surface, FillRule::NonZero, Paint::solid(k.src));
    float sa = k.src.a / 255.f * k.cover;
    // Channels are in shift order, blue lowest, to match the loop below. The source is
    // premultiplied here by alpha and coverage together.
    float src[4] = {k.src.b * sa, k.src.g * sa, k.src.r * sa, 255 * sa};
    for (int ch = 0; ch < 4; ++ch) {
      float d = float(k.dst >> (8 * ch) & 255);
      // The destination is already premultiplied, so it is scaled by 1 - sa alone. In the first
      // case sa is 128 / 255, leaving red 128 and blue 127.
      float ideal = src[ch] + d * (1 - sa);
      EXPECT_NEAR(float(c.at(0, 0) >> (8 * ch) & 255), ideal, 1.0f) << "channel " << ch;
    }
  }
}

TEST(Paint, TranslucentPaintColoursOverTranslucentDestination) {
  // A bitmap at scale 1 hands every pixel its own colour: row 0 is half
  // covered, row 1 fully, both odd in length.
  const int w = 13;
  std::uint32_t texels[2 * w], start[2 * w];
  std::uint32_t seed = 12345;
  // A fixed seed makes the same colours on each run. The shift drops the generator's low bits,
  // which repeat after short cycles.
  auto next = [&seed] { return seed = seed * 1103515245 + 12345, seed >> 8; };
  for (int i = 0; i < 2 * w; ++i) {
    Rgba c{std::uint8_t(next()), std::uint8_t(next()), std::uint8_t(next()), std::uint8_t(next())};
    Rgba d{std::uint8_t(next()), std::uint8_t(next()), std::uint8_t(next()), std::uint8_t(next())};
    // Opaque texels are mixed among translucent ones, so one span holds both.
    if (i % 5 == 0) c.a = 255;
    // Paint::solid() is used just to turn the colour into a premultiplied pixel.
    texels[i] = Paint::solid(c).color;
    start[i] = Paint::solid(d).color;
  }
  Surface bitmap{texels, w, 2, w};
  Canvas c(w, 2);
  std::copy(start, start + 2 * w, c.pixels.begin());
  Paint p;
  p.kind = Paint::Kind::Bitmap;
  p.bitmap = &bitmap;
  p.smooth = false;
  Rasterizer r;
  rect(r, 0, 0, w, 0.5f);
  rect(r, 0, 1, w, 2);
  r.fill(c.surface, FillRule::NonZero, p);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t s = texels[y * w + x], d = start[y * w + x];
      float cover = y == 0 ? 0.5f : 1, sa = (s >> 24) / 255.f * cover;
      for (int ch = 0; ch < 4; ++ch) {
        // The texel is premultiplied already, so it is weighted by coverage alone; multiplying by
        // sa would apply its alpha twice.
        float ideal = float(s >> (8 * ch) & 255) * cover + float(d >> (8 * ch) & 255) * (1 - sa);
        ASSERT_NEAR(float(c.at(x, y) >> (8 * ch) & 255), ideal, 1.0f) << x << "," << y << " channel " << ch;
      }
    }
}

}  // namespace
}  // namespace engine::render
