#include <gtest/gtest.h>

#include "engine/render/rasterizer.h"
#include "engine/render/tests/canvas.h"

namespace engine::render {
namespace {

using testing::Canvas;
using testing::white;

int samplesBetween(int py, float y0, float y1) {
  int n = 0;
  for (int j = 0; j < 4; ++j) {
    float y = py + (j + 0.5f) / 4;
    n += y >= y0 && y < y1;
  }
  return n * 4;  // every column of samples alike
}

TEST(Stroke, WidthsInDevicePixelsWithAOnePixelHairline) {
  for (float width : {0.f, 0.3f, 1.f, 3.f, 4.5f, 7.f}) {
    Canvas c(50, 21);
    Rasterizer r;
    r.moveTo({5, 10.5f});
    r.lineTo({45, 10.5f});
    StrokeStyle style;
    style.width = width;
    r.stroke(c.surface, style, white());
    float half = std::max(width, 1.f) / 2;
    for (int y = 0; y < 21; ++y) {
      int cover = samplesBetween(y, 10.5f - half, 10.5f + half) * 16;
      EXPECT_EQ(c.red(25, y), 255 * cover >> 8) << "width " << width << " row " << y;
    }
  }
}

TEST(Stroke, Caps) {
  struct Case {
    LineCap cap;
    bool nearEnd, beyondCorner;
  } cases[] = {{LineCap::None, false, false}, {LineCap::Round, true, false}, {LineCap::Square, true, true}};
  for (const Case& k : cases) {
    Canvas c(60, 20);
    Rasterizer r;
    r.moveTo({15, 10.5f});
    r.lineTo({45, 10.5f});
    StrokeStyle style;
    style.width = 6;
    style.startCap = style.endCap = k.cap;
    r.stroke(c.surface, style, white());
    EXPECT_EQ(c.red(46, 10) == 255, k.nearEnd);
    EXPECT_EQ(c.red(13, 10) == 255, k.nearEnd);
    EXPECT_EQ(c.red(47, 8) == 255, k.beyondCorner);
    EXPECT_EQ(c.red(30, 8), 255);
  }
}

TEST(Stroke, Joins) {
  // A right-angle corner at (30, 30), half-width 4: the outer corner square
  // is (30..34, 30..34).
  struct Case {
    LineJoin join;
    float miterLimit;
    int min32, max32, at33;  // red at pixels (32,32) and (33,33)
  } cases[] = {
      {LineJoin::Miter, 3, 255, 255, 255},
      {LineJoin::Miter, 1.2f, 255, 255, 95},  // cut 4.8 px from the corner: 6 of 16 samples
      {LineJoin::Bevel, 3, 0, 0, 0},
      {LineJoin::Round, 3, 160, 254, 0},  // the arc passes through the pixel
  };
  for (const Case& k : cases) {
    Canvas c(50, 50);
    Rasterizer r;
    r.moveTo({10, 30});
    r.lineTo({30, 30});
    r.lineTo({30, 10});
    StrokeStyle style;
    style.width = 8;
    style.join = k.join;
    style.miterLimit = k.miterLimit;
    r.stroke(c.surface, style, white());
    EXPECT_GE(c.red(32, 32), k.min32) << int(k.join) << " " << k.miterLimit;
    EXPECT_LE(c.red(32, 32), k.max32) << int(k.join) << " " << k.miterLimit;
    EXPECT_EQ(c.red(33, 33), k.at33) << int(k.join) << " " << k.miterLimit;
    EXPECT_EQ(c.red(20, 33), 255);
  }
}

TEST(Stroke, ClosedContourHasNoCapsAndOpenOverlapsStayOpaque) {
  Canvas c(40, 40);
  Rasterizer r;
  r.moveTo({10, 10});
  r.lineTo({30, 10});
  r.lineTo({30, 30});
  r.lineTo({10, 30});
  r.closePath();
  StrokeStyle style;
  style.width = 4;
  style.startCap = style.endCap = LineCap::None;
  style.join = LineJoin::Miter;
  r.stroke(c.surface, style, Paint::solid({255, 255, 255, 128}));
  // Every corner joined (no notch where the contour starts), and pieces that
  // overlap blend once, not twice.
  for (Point p : {Point{9, 9}, Point{30, 9}, Point{30, 30}, Point{9, 30}, Point{20, 10}})
    EXPECT_NEAR(c.red(int(p.x), int(p.y)), 128, 1) << p.x << "," << p.y;
  EXPECT_EQ(c.red(20, 20), 0);
}

TEST(Stroke, DotGetsItsRoundCap) {
  Canvas c(20, 20);
  Rasterizer r;
  r.moveTo({10, 10});
  r.lineTo({10, 10});
  StrokeStyle style;
  style.width = 6;
  r.stroke(c.surface, style, white());
  EXPECT_EQ(c.red(10, 10), 255);
  EXPECT_EQ(c.red(9, 9), 255);
  EXPECT_EQ(c.red(14, 10), 0);
}

}  // namespace
}  // namespace engine::render
