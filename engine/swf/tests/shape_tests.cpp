/*
 * Builds shapes with ShapeWriter, loads each in a one-frame movie and checks the paths made from
 * its records: their edges, styles and order. A path is a run of edge references in the movie's
 * store, each packing a point index with flags for a curve, a reversed edge and the start of a
 * contour. The helpers from and to turn a reference into its end points, and closedContours walks
 * a path with them.
 */
#include <gtest/gtest.h>

#include "engine/swf/movie.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_writer.h"

using namespace engine::swf;

namespace {

// shape points into movie, so the two are kept together. It stays null when the load fails or the
// character is not found; tests assert it before they call path() or rely on the store.
struct Parsed {
  std::unique_ptr<const Movie> movie;
  const Shape* shape = nullptr;
  const ShapeStore& store() const { return movie->store; }
  const ShapePath& path(std::uint32_t i) const { return movie->store.paths[shape->firstPath + i]; }
};

Parsed parse(const swfwriter::ShapeWriter& s) {
  swfwriter::MovieWriter w;
  w.tag(s.tagCode(), s.body(1));
  w.showFrame();
  ParseResult r = parseMovie(w.bytes());
  Parsed p;
  p.movie = std::move(r.movie);
  // Indexing shapes is the first use that converts the records, so the store holds the paths by
  // the time a test looks at them.
  if (p.movie && p.movie->find(1)) p.shape = &p.movie->shapes[p.movie->find(1)->index];
  return p;
}

// A line has two consecutive points and a curve three, the control point in the middle. A curve at
// point 4 runs from 4 to 6 around 5; with kReversed set it starts at 6 instead.
TwipPoint from(const Parsed& s, std::uint32_t ref) {
  std::uint32_t p = edgeref::point(ref), last = p + ((ref & edgeref::kCurve) ? 2 : 1);
  return s.store().point(*s.shape, (ref & edgeref::kReversed) ? last : p);
}
TwipPoint to(const Parsed& s, std::uint32_t ref) {
  std::uint32_t p = edgeref::point(ref), last = p + ((ref & edgeref::kCurve) ? 2 : 1);
  return s.store().point(*s.shape, (ref & edgeref::kReversed) ? p : last);
}

// Each contour of a fill path: continuous, and back at its start.
int closedContours(const Parsed& p, const ShapePath& path) {
  // Gives -1 for a broken outline: an edge that does not start where the one before it ended, or a
  // contour left open.
  int contours = 0;
  TwipPoint start, at;
  for (std::uint32_t i = 0; i < path.refCount; ++i) {
    std::uint32_t ref = p.store().refs[path.firstRef + i];
    if (ref & edgeref::kNewContour) {
      // The start of a contour is where the previous one must have closed; the last one is checked
      // by the return below.
      if (i > 0 && !(at == start)) return -1;
      start = from(p, ref);
      ++contours;
    } else if (!(from(p, ref) == at)) {
      return -1;
    }
    at = to(p, ref);
  }
  return at == start ? contours : -1;
}

}  // namespace

// Two squares sharing their middle edge, drawn the way Flash authors them:
// the shared edge carries fill0 = left and fill1 = right, each outline only
// the fill inside it, on the side its direction gives.
TEST(ShapePaths, SharedEdgesCloseBothFills) {
  swfwriter::ShapeWriter s;
  int left = s.addFill(swfwriter::FillStyle::solid({255, 0, 0}));
  int right = s.addFill(swfwriter::FillStyle::solid({0, 0, 255}));
  s.fill0(left);
  s.fill1(right);
  s.moveTo(100, 0);
  s.lineTo(100, 100);
  s.fill1(0);  // left outline, fill0 = left
  s.lineTo(0, 100);
  s.lineTo(0, 0);
  s.lineTo(100, 0);
  s.fill0(0);
  s.fill1(right);
  // These three edges run from (100, 100) round to (100, 0). Only the shared edge brings them
  // back, so the right fill closes only if that edge is in both paths, which also makes four
  // references in each.
  s.moveTo(100, 100);
  s.lineTo(200, 100);
  s.lineTo(200, 0);
  s.lineTo(100, 0);
  Parsed p = parse(s);
  ASSERT_TRUE(p.shape);
  ASSERT_EQ(p.shape->pathCount, 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    const ShapePath& path = p.path(i);
    EXPECT_FALSE(path.line);
    EXPECT_EQ(path.style, i);
    EXPECT_EQ(path.refCount, 4u);
    EXPECT_EQ(closedContours(p, path), 1) << "path " << i;
  }
}

TEST(ShapePaths, CurvesAndHolesMakeClosedContours) {
  swfwriter::ShapeWriter s;
  s.fill1(s.addFill(swfwriter::FillStyle::solid({0, 255, 0})));
  s.rectangle({0, 1000, 0, 1000});
  s.ellipse(500, 500, 300, 200);  // a hole under the even-odd rule
  Parsed p = parse(s);
  ASSERT_TRUE(p.shape);
  ASSERT_EQ(p.shape->pathCount, 1u);
  EXPECT_FALSE(p.shape->nonZero);
  const ShapePath& path = p.path(0);
  EXPECT_EQ(closedContours(p, path), 2);
  int curves = 0;
  for (std::uint32_t i = 0; i < path.refCount; ++i) {
    std::uint32_t ref = p.store().refs[path.firstRef + i];
    if (!(ref & edgeref::kCurve)) continue;
    ++curves;
    // The control point is the middle one of the three whichever way the edge runs, so kReversed
    // does not matter here.
    TwipPoint control = p.store().point(*p.shape, edgeref::point(ref) + 1);
    // The ellipse spans x from 500 - 300 = 200 to 800; control points may lie off the curve, hence
    // 50 twips more on each side.
    EXPECT_GE(control.x, 150);
    EXPECT_LE(control.x, 850);
  }
  EXPECT_EQ(curves, 8);
}

TEST(ShapePaths, LinesBreakAtMovesAndNewStylesDrawAbove) {
  swfwriter::ShapeWriter s(2);
  int red = s.addFill(swfwriter::FillStyle::solid({255, 0, 0}));
  int thin = s.addLine({40, {0, 0, 0}});
  s.fill1(red);
  s.line(thin);
  s.rectangle({0, 100, 0, 100});
  // With the fill off, the next edge belongs to the line path alone and leaves the red fill
  // closed.
  s.fill1(0);
  s.moveTo(300, 300);
  s.lineTo(400, 300);
  s.newStyles();
  int blue = s.addFill(swfwriter::FillStyle::solid({0, 0, 255}));
  s.fill1(blue);
  // No line for the blue square, so it adds one path and the total is three: red fill, its line,
  // blue fill.
  s.line(0);
  s.rectangle({50, 150, 50, 150});
  Parsed p = parse(s);
  ASSERT_TRUE(p.shape);
  ASSERT_EQ(p.shape->pathCount, 3u);
  const auto& fills = p.store().fills;
  EXPECT_FALSE(p.path(0).line);
  EXPECT_EQ(fills[p.path(0).style].color.r, 255);
  ASSERT_TRUE(p.path(1).line);
  EXPECT_EQ(p.store().lines[p.path(1).style].width, 40);
  // The rectangle's four sides and the single line after the move, which makes the second start
  // counted below.
  EXPECT_EQ(p.path(1).refCount, 5u);
  int starts = 0;
  for (std::uint32_t i = 0; i < p.path(1).refCount; ++i)
    starts += (p.store().refs[p.path(1).firstRef + i] & edgeref::kNewContour) != 0;
  EXPECT_EQ(starts, 2);
  EXPECT_FALSE(p.path(2).line);
  EXPECT_EQ(fills[p.path(2).style].color.b, 255);
  EXPECT_EQ(closedContours(p, p.path(2)), 1);
}

TEST(ShapeStyles, Shape4LineStylesAndGradients) {
  swfwriter::ShapeWriter s(4);
  s.setNonZero(true);
  swfwriter::FillStyle focal = swfwriter::FillStyle::gradient(
      swfwriter::FillStyle::Focal, {0, 1000, 0, 1000}, {{0, {255, 0, 0, 128}}, {200, {0, 0, 255}}, {255, {0, 255, 0}}});
  focal.focal = -0.5;
  focal.spread = 1;
  focal.interpolation = 1;
  s.fill1(s.addFill(focal));
  swfwriter::LineStyle l;
  l.width = 100;
  l.color = {1, 2, 3, 4};
  l.startCap = 1;
  l.endCap = 2;
  l.join = 2;
  l.miterLimit = 2.5;
  l.noClose = true;
  s.line(s.addLine(l));
  s.rectangle({0, 1000, 0, 1000});
  Parsed p = parse(s);
  ASSERT_TRUE(p.shape);
  EXPECT_TRUE(p.shape->nonZero);
  EXPECT_EQ(p.shape->bounds.xMin, -50);  // grown by half the line width
  ASSERT_EQ(p.shape->pathCount, 2u);
  const FillStyle& f = p.store().fills[p.path(0).style];
  ASSERT_EQ(f.kind, FillKind::Focal);
  const Gradient& g = p.store().gradients[f.index];
  EXPECT_FLOAT_EQ(g.focal, -0.5f);
  EXPECT_EQ(g.spread, SpreadMode::Reflect);
  EXPECT_TRUE(g.linearRgb);
  ASSERT_EQ(g.stopCount, 3);
  EXPECT_EQ(p.store().stops[g.firstStop].color.a, 128);
  EXPECT_EQ(p.store().stops[g.firstStop + 1].ratio, 200);
  // A SWF gradient is laid out on a square 32768 twips wide around the origin, so the matrix
  // scales that to the box's 1000 and moves its centre to 500.
  EXPECT_NEAR(g.matrix.a * 32768, 1000, 1);
  EXPECT_EQ(g.matrix.tx, 500);
  const LineStyle& line = p.store().lines[p.path(1).style];
  EXPECT_EQ(line.width, 100);
  // The two caps were given different values so that a swap of start and end would show.
  EXPECT_EQ(line.startCap, CapStyle::None);
  EXPECT_EQ(line.endCap, CapStyle::Square);
  EXPECT_EQ(line.join, JoinStyle::Miter);
  EXPECT_FLOAT_EQ(line.miterLimit, 2.5f);
  EXPECT_TRUE(line.noClose);
  EXPECT_EQ(line.color.a, 4);
}

// Points are kept in 16 bits from the shape's origin when they fit, else
// in 32: both read back the same.
TEST(ShapePaths, NarrowAndWideShapesKeepTheirPoints) {
  // The width decides: 30000 gives 60000, which fits 16 unsigned bits though not signed ones,
  // while 40000 gives 80000 and needs the wide form.
  for (std::int32_t half : {1000, 30000, 40000, 2000000}) {
    swfwriter::ShapeWriter s;
    s.fill1(s.addFill(swfwriter::FillStyle::solid({0, 0, 0})));
    s.rectangle({-half, half, -7, half / 2});
    Parsed p = parse(s);
    ASSERT_TRUE(p.shape);
    EXPECT_EQ(p.shape->compact, 2 * half <= 0xFFFF) << half;
    ASSERT_EQ(closedContours(p, p.path(0)), 1) << half;
    // Zero lies inside each of the boxes, so it is a valid start for the minimum and the maximum.
    std::int32_t x0 = 0, x1 = 0, y0 = 0;
    for (std::uint32_t i = 0; i < p.path(0).refCount; ++i) {
      TwipPoint a = from(p, p.store().refs[p.path(0).firstRef + i]);
      x0 = std::min(x0, a.x);
      x1 = std::max(x1, a.x);
      y0 = std::min(y0, a.y);
    }
    EXPECT_EQ(x0, -half);
    EXPECT_EQ(x1, half);
    EXPECT_EQ(y0, -7);
  }
}
