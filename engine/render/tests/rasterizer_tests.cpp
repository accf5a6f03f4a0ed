#include "engine/render/rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/render/tests/canvas.h"

namespace engine::render {
namespace {

using testing::Canvas;
using testing::rect;
using testing::white;

// Samples sit at the centres of a 4 x 4 grid in each pixel (one at the
// pixel's centre in low quality): the share of them inside an axis-aligned
// rectangle is the pixel's coverage.
int samplesInside(int px, int py, float x0, float y0, float x1, float y1, int grid) {
  int count = 0;
  for (int j = 0; j < grid; ++j)
    for (int i = 0; i < grid; ++i) {
      float x = px + (i + 0.5f) / grid, y = py + (j + 0.5f) / grid;
      count += x >= x0 && x < x1 && y >= y0 && y < y1;
    }
  return count;
}

TEST(Rasterizer, HalfCoveredPixelGetsHalfTheColour) {
  Canvas c(4, 1);
  Rasterizer r;
  rect(r, 0, 0, 1.5f, 1);
  r.fill(c.surface, FillRule::NonZero, white());
  EXPECT_EQ(c.red(0, 0), 255);
  EXPECT_NEAR(c.red(1, 0), 128, 1);
  EXPECT_EQ(c.red(2, 0), 0);
  EXPECT_EQ(c.alpha(1, 0), 255);
}

TEST(Rasterizer, SquareCoversExactlyItsSamples) {
  struct Case {
    Quality quality;
    int grid;
    float x0, y0, x1, y1;
  } cases[] = {
      {Quality::Low, 1, 2.3f, 2.3f, 6.7f, 6.7f},
      {Quality::Low, 1, 1, 1, 5, 5},
      {Quality::High, 4, 2.3f, 2.3f, 6.7f, 6.7f},
      {Quality::High, 4, 1.1f, 0.6f, 8.95f, 3.3f},
      {Quality::High, 4, 1, 1, 5, 5},
  };
  for (const Case& k : cases) {
    Canvas c(10, 10);
    Rasterizer r;
    r.setQuality(k.quality);
    rect(r, k.x0, k.y0, k.x1, k.y1);
    r.fill(c.surface, FillRule::EvenOdd, white());
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        int n = samplesInside(x, y, k.x0, k.y0, k.x1, k.y1, k.grid);
        int cover = n * 256 / (k.grid * k.grid);
        ASSERT_EQ(c.red(x, y), 255 * cover >> 8) << "pixel " << x << "," << y << " of " << k.x0;
      }
  }
}

TEST(Rasterizer, FillRulesOnASelfOverlappingPath) {
  // One contour going twice around the same square, and a star whose
  // centre is wound twice.
  struct Case {
    FillRule rule;
    bool twiceAroundFilled, starCentreFilled;
  } cases[] = {{FillRule::EvenOdd, false, false}, {FillRule::NonZero, true, true}};
  for (const Case& k : cases) {
    Canvas c(40, 20);
    Rasterizer r;
    r.moveTo({2, 2});
    for (int lap = 0; lap < 2; ++lap) {
      r.lineTo({18, 2}), r.lineTo({18, 18}), r.lineTo({2, 18}), r.lineTo({2, 2});
    }
    Point star[5];
    for (int i = 0; i < 5; ++i) {
      float a = -1.5708f + i * 2.51327f;  // 144 degrees a step
      star[i] = {30 + 9 * std::cos(a), 10 + 9 * std::sin(a)};
    }
    r.moveTo(star[0]);
    for (int i = 1; i < 5; ++i) r.lineTo(star[i]);
    r.fill(c.surface, k.rule, white());
    EXPECT_EQ(c.red(10, 10) == 255, k.twiceAroundFilled);
    EXPECT_EQ(c.red(30, 10) == 255, k.starCentreFilled);
    EXPECT_EQ(c.red(29, 5), 255);  // a point of the star, wound once
    EXPECT_EQ(c.red(30, 5), 255);
  }
}

TEST(Rasterizer, CurvesStayWithinAFifthOfAPixel) {
  // A circle of four quadratic arcs is no true circle; compare with the
  // curve itself: pixels far inside it are full, far outside empty.
  Canvas c(64, 64);
  Rasterizer r;
  r.setQuality(Quality::Low);
  r.moveTo({62, 32});
  r.quadTo({62, 62}, {32, 62});
  r.quadTo({2, 62}, {2, 32});
  r.quadTo({2, 2}, {32, 2});
  r.quadTo({62, 2}, {62, 32});
  r.fill(c.surface, FillRule::EvenOdd, white());
  for (int i = 0; i <= 100; ++i) {
    float t = i / 100.f, u = 1 - t;
    Point p{u * u * 62 + 2 * u * t * 62 + t * t * 32, u * u * 32 + 2 * u * t * 62 + t * t * 62};
    float dx = p.x - 32, dy = p.y - 32, len = std::sqrt(dx * dx + dy * dy);
    Point in{32 + dx * (len - 0.75f) / len, 32 + dy * (len - 0.75f) / len};
    Point out{32 + dx * (len + 0.75f) / len, 32 + dy * (len + 0.75f) / len};
    EXPECT_EQ(c.red(int(in.x), int(in.y)), 255) << t;
    EXPECT_EQ(c.red(int(out.x), int(out.y)), 0) << t;
  }
}

TEST(Rasterizer, NothingOutsideTheClipIsWritten) {
  Canvas c(30, 30, 0x12345678);
  Rasterizer r;
  IntRect clip{5, 7, 20, 22};
  r.setClip(clip);
  rect(r, -100, -100, 100, 100);
  r.fill(c.surface, FillRule::NonZero, white());
  r.moveTo({0, 0});
  r.lineTo({30, 30});
  StrokeStyle wide;
  wide.width = 9;
  r.stroke(c.surface, wide, Paint::solid({0, 0, 255, 128}));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) {
      bool inside = x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1;
      ASSERT_EQ(c.at(x, y) == 0x12345678, !inside) << x << "," << y;
    }
}

TEST(Rasterizer, ShapesFarOutsideTheSurfaceAreHarmless) {
  Canvas c(16, 16);
  Rasterizer r;
  rect(r, -1e30f, -1e30f, 1e30f, 1e30f);
  r.fill(c.surface, FillRule::NonZero, white());
  EXPECT_EQ(c.red(0, 0), 255);
  EXPECT_EQ(c.red(15, 15), 255);
  rect(r, 1e9f, 1e9f, 2e9f, 2e9f);
  r.moveTo({NAN, 0});
  r.lineTo({5, NAN});
  r.lineTo({5, 5});
  r.fill(c.surface, FillRule::NonZero, Paint::solid({0, 0, 0, 255}));
}

TEST(Rasterizer, HostileNumbersDrawNothingWrong) {
  const float values[] = {NAN, INFINITY, -INFINITY, 1e38f, -1e38f, 3e9f, 0.5f, 7, 1e-30f};
  Canvas c(16, 16);
  GradientStop stops[2] = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
  GradientRamp ramp;
  buildGradientRamp(stops, 2, Interpolation::Rgb, {}, ramp);
  std::uint32_t texel = 0xFF00FF00;
  Surface bitmap{&texel, 1, 1, 1};
  Rasterizer r;
  for (float v : values)
    for (int kind = 0; kind < 4; ++kind) {
      Paint p = white();
      p.kind = Paint::Kind(kind);
      p.ramp = &ramp;
      p.bitmap = &bitmap;
      p.focal = v;
      p.spread = Spread(kind % 3);
      p.toPaint = Matrix{v, v, 0, 1, v, 0};
      r.moveTo({v, 1});
      r.quadTo({v, v}, {5, v});
      r.lineTo({3, 12});
      r.fill(c.surface, FillRule::NonZero, p);
      StrokeStyle s;
      s.width = v;
      s.miterLimit = v;
      s.join = LineJoin(kind % 3);
      s.startCap = s.endCap = LineCap(kind % 3);
      r.moveTo({2, 2});
      r.lineTo({14, 3});
      r.lineTo({2, 4});
      r.lineTo({v, 9});
      r.stroke(c.surface, s, p);
    }
}

// Curves given together are the curves given one by one: the same steps
// for each (a whole number of them exactly, tiny, ordinary, more than the
// most, far past the clamp, not numbers), the same points after a dot or
// a closed contour.
TEST(Rasterizer, CurvesTogetherAsOneByOne) {
  const Point curves[] = {{10, 10},    {27, 31},   {30000, 20},  {10, 40},        {20, 2},     {30, 12},   {30.1f, 12},  {30.2f, 12.05f}, {40, 40},  {10, 30},
                          {2, 31},     {3, 9},     {3, 9},       {3, 9},          {1e7f, 5}, {-3e6f, 30},
                          {NAN, 4},    {6, 6},     {25, INFINITY}, {20, 20},      {-1e38f, 1e38f}, {9, 2},
                          {60, -40},   {30, 5},    {12, 44},     {14, 14}};
  const int count = int(std::size(curves) / 2);
  for (int first = 0; first < count; ++first)
    for (int run : {1, 3, 4, 5, count}) {
      const int n = std::min(run, count - first);
      auto draw = [&](bool together, std::uint8_t* mask) {
        Rasterizer r;
        for (int start = 0; start < 3; ++start) {
          // From a point, from a dot, after a closed contour.
          r.moveTo({5, 5});
          if (start == 1) r.lineTo({5, 5});
          if (start == 2) r.lineTo({9, 5}), r.lineTo({9, 9}), r.closePath();
          if (together)
            r.quadsTo(curves + 2 * first, n);
          else
            for (int k = first; k < first + n; ++k) r.quadTo(curves[2 * k], curves[2 * k + 1]);
          r.fillMask(mask + start * 48 * 48, 48, 48, FillRule::EvenOdd);
        }
      };
      std::vector<std::uint8_t> a(3 * 48 * 48), b(3 * 48 * 48);
      draw(true, a.data());
      draw(false, b.data());
      EXPECT_TRUE(a == b) << "curves " << first << " .. " << first + n - 1;
    }
}

TEST(Rasterizer, MaskMultipliesCoverage) {
  Canvas c(4, 1);
  std::uint8_t mask[4] = {0, 128, 255, 64};
  Rasterizer r;
  r.setMask(mask);
  rect(r, 0, 0, 4, 1);
  r.fill(c.surface, FillRule::NonZero, white());
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(c.red(x, 0), mask[x], 1) << x;
}

TEST(Rasterizer, FillMaskKeepsTheLargerCoverage) {
  std::uint8_t mask[3] = {0, 200, 0};
  Rasterizer r;
  rect(r, 0, 0, 1.5f, 1);  // full on pixel 0, half on pixel 1
  r.fillMask(mask, 3, 1, FillRule::NonZero);
  EXPECT_EQ(mask[0], 255);
  EXPECT_EQ(mask[1], 200);
  EXPECT_EQ(mask[2], 0);
  rect(r, 1.5f, 0, 3, 1);
  r.fillMask(mask, 3, 1, FillRule::NonZero);
  EXPECT_EQ(mask[1], 200);
  EXPECT_EQ(mask[2], 255);
}

TEST(Rasterizer, LayeredFillsMeetWithoutASeam) {
  // Two opaque fills share a slanted edge; drawn one after the other, the
  // background shows through their edge pixels, drawn as a layer it does not.
  auto draw = [](Canvas& c, bool layered) {
    Rasterizer r;
    if (layered) r.beginLayer();
    r.moveTo({0, 0}), r.lineTo({7.3f, 0}), r.lineTo({2.6f, 8}), r.lineTo({0, 8});
    r.fill(c.surface, FillRule::EvenOdd, Paint::solid({255, 0, 0, 255}));
    r.moveTo({7.3f, 0}), r.lineTo({10, 0}), r.lineTo({10, 8}), r.lineTo({2.6f, 8});
    r.fill(c.surface, FillRule::EvenOdd, Paint::solid({0, 0, 255, 255}));
    if (layered) r.endLayer(c.surface);
  };
  Canvas plain(10, 8, 0xFF00FF00), layered(10, 8, 0xFF00FF00);
  draw(plain, false);
  draw(layered, true);
  int plainGreen = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      plainGreen = std::max(plainGreen, int(plain.at(x, y) >> 8 & 255));
      ASSERT_EQ(layered.at(x, y) >> 8 & 255, 0u) << x << "," << y;
      ASSERT_EQ(layered.alpha(x, y), 255);
      ASSERT_GE(layered.red(x, y) + int(layered.at(x, y) & 255), 254) << x << "," << y;
    }
  EXPECT_GT(plainGreen, 32);  // the seam the layer avoids

  // The same for a mask made of two fills, and the layer is clear afterwards.
  std::uint8_t mask[4] = {0, 0, 0, 0};
  Rasterizer r;
  r.beginLayer();
  rect(r, 0, 0, 1.5f, 1);
  r.fillMask(mask, 4, 1, FillRule::NonZero);
  rect(r, 1.5f, 0, 3, 1);
  r.fillMask(mask, 4, 1, FillRule::NonZero);
  r.endLayer(mask, 4, 1);
  EXPECT_GE(mask[1], 254);
  EXPECT_EQ(mask[3], 0);
  Canvas c(4, 1);
  r.beginLayer();
  rect(r, 3, 0, 4, 1);
  r.fill(c.surface, FillRule::NonZero, white());
  r.endLayer(c.surface);
  EXPECT_EQ(c.at(1, 0), 0xFF000000u);
  EXPECT_EQ(c.at(3, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace engine::render
