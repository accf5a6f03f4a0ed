#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// A curve's points join the path as lines' would: a curve of one point
// after a contour's start is a dot, a dot's second point gives way to the
// next one, a curve of no length adds nothing. Each path strokes and fills
// exactly as its plain counterpart.
TEST(Stroke, CurvesKeepDotsAndDropRepeatedPoints) {
  using Build = void (*)(Rasterizer&);
  const struct {
    const char* name;
    Build curves, plain;
  } cases[] = {
      {"dot", [](Rasterizer& r) { r.moveTo({10, 10}), r.quadTo({10, 10}, {10, 10}); },
       [](Rasterizer& r) { r.moveTo({10, 10}), r.lineTo({10, 10}); }},
      {"dot then curve",
       [](Rasterizer& r) { r.moveTo({5, 5}), r.lineTo({5, 5}), r.quadTo({30, 4}, {25, 25}); },
       [](Rasterizer& r) { r.moveTo({5, 5}), r.quadTo({30, 4}, {25, 25}); }},
      {"empty curve inside",
       [](Rasterizer& r) {
         r.moveTo({5, 5}), r.quadTo({30, 4}, {25, 25}), r.quadTo({25, 25}, {25, 25}), r.quadTo({4, 30}, {5, 6});
       },
       [](Rasterizer& r) { r.moveTo({5, 5}), r.quadTo({30, 4}, {25, 25}), r.quadTo({4, 30}, {5, 6}); }},
      {"dot after a contour",
       [](Rasterizer& r) {
         r.moveTo({5, 5}), r.quadTo({30, 4}, {25, 25}), r.moveTo({8, 24}), r.quadTo({8, 24}, {8, 24});
         r.quadTo({8, 24}, {8, 24});
       },
       [](Rasterizer& r) { r.moveTo({5, 5}), r.quadTo({30, 4}, {25, 25}), r.moveTo({8, 24}), r.lineTo({8, 24}); }},
  };
  StrokeStyle style;
  style.width = 3;
  for (const auto& c : cases) {
    Canvas a(32, 32), b(32, 32), fa(32, 32), fb(32, 32);
    Rasterizer r;
    c.curves(r), r.stroke(a.surface, style, white());
    c.plain(r), r.stroke(b.surface, style, white());
    c.curves(r), r.fill(fa.surface, FillRule::NonZero, white());
    c.plain(r), r.fill(fb.surface, FillRule::NonZero, white());
    EXPECT_TRUE(a.pixels == b.pixels) << c.name;
    EXPECT_TRUE(fa.pixels == fb.pixels) << c.name;
    EXPECT_FALSE(a.pixels == Canvas(32, 32).pixels) << c.name;
  }
}

// A round-joined, round-capped stroke is every point within half the width
// of its centre line. Polylines that turn gently and sharply, double back,
// cross themselves and take tiny steps, at several widths, must cover each
// pixel's samples that lie surely inside and none surely outside (round
// parts are polygons within a fifth of a pixel): no sample lost where
// pieces overlap or meet, none gained at inner corners.
TEST(Stroke, RoundStrokeIsEveryPointWithinHalfTheWidth) {
  struct Random {
    std::uint32_t state = 12345;
    float next() { return float((state = state * 1664525 + 1013904223) >> 8) / float(1 << 24); }
  } rnd;
  auto distance = [](Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.f, 1.f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
  };
  const int size = 64;
  for (int shape = 0; shape <= 40; ++shape) {
    // A random walk: gentle arcs, then sharp turns, then tiny steps; and
    // tight curls, narrower than the stroke.
    std::vector<Point> line{{32, 32}};
    float heading = rnd.next() * 6.283f;
    const int count = 3 + shape % 20;
    for (int i = 0; i < count; ++i) {
      const float turn = shape % 3 == 0 ? 0.3f : shape % 3 == 1 ? 2.5f : 1.0f;
      const float step = shape % 4 == 3 ? 0.4f + rnd.next() : 2 + rnd.next() * 12;
      heading += shape % 7 == 6 ? 0.5f : (rnd.next() - 0.5f) * 2 * turn;
      Point last = line.back();
      line.push_back({std::clamp(last.x + step * std::cos(heading), 8.f, 56.f),
                      std::clamp(last.y + step * std::sin(heading), 8.f, 56.f)});
    }
    bool closed = shape % 5 == 4;
    float width = 1.5f + float(shape % 6) * 2.3f;
    if (shape == 40) {  // a ring whose hole the stroke fills
      line.clear();
      for (int i = 0; i < 16; ++i) line.push_back({32 + 3 * std::cos(float(i) * 0.3927f), 32 + 3 * std::sin(float(i) * 0.3927f)});
      closed = true, width = 9;
    }
    Canvas c(size, size);
    Rasterizer r;
    r.moveTo(line[0]);
    for (std::size_t i = 1; i < line.size(); ++i) r.lineTo(line[i]);
    if (closed) r.closePath();
    StrokeStyle style;
    style.width = width;
    r.stroke(c.surface, style, white());
    if (closed) line.push_back(line[0]);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        int surely = 0, maybe = 0;
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i) {
            const Point p{x + (i + 0.5f) / 4, y + (j + 0.5f) / 4};
            float d = 1e9f;
            for (std::size_t k = 0; k + 1 < line.size(); ++k) d = std::min(d, distance(p, line[k], line[k + 1]));
            surely += d < width / 2 - 0.25f;
            maybe += d <= width / 2 + 0.05f;
          }
        const int red = c.red(x, y);
        ASSERT_GE(red, 255 * surely * 16 >> 8) << "shape " << shape << " at " << x << "," << y;
        ASSERT_LE(red, 255 * maybe * 16 >> 8) << "shape " << shape << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace engine::render
