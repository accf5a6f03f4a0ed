#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/player/tests/player_fixture.h"

namespace {

std::uint8_t red(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 16); }
std::uint8_t blue(std::uint32_t p) { return static_cast<std::uint8_t>(p); }

}  // namespace

TEST(Render, SolidShapesKeepTheirExactColours) {
  swfwriter::MovieWriter m(stage(40, 30));
  m.backgroundColor({1, 2, 3});
  m.place(rectangle(m, 5, 5, 20, 15, {250, 128, 7}), 1);
  m.place(rectangle(m, 10, 10, 30, 25, {0, 64, 255}), 2);
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  struct Probe {
    int x, y;
    std::uint32_t expected;
  } probes[] = {
      {0, 0, argb(1, 2, 3)},    {4, 5, argb(1, 2, 3)},       {5, 5, argb(250, 128, 7)},
      {19, 9, argb(250, 128, 7)}, {10, 10, argb(0, 64, 255)}, {29, 24, argb(0, 64, 255)},
      {30, 24, argb(1, 2, 3)},  {20, 5, argb(1, 2, 3)},
  };
  for (const Probe& p : probes) EXPECT_EQ(s.at(p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST(Render, ColourTransformWithAlpha) {
  swfwriter::MovieWriter m(stage(10, 10));
  swfwriter::Placement p;
  p.character = rectangle(m, 0, 0, 10, 10, {255, 0, 0});
  swfwriter::ColorTransform half;
  half.aMul = 0.5;
  half.bAdd = 255;
  p.colorTransform = half;
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  // (255, 0, 255) at half alpha over white.
  std::uint32_t px = s.at(5, 5);
  EXPECT_NEAR(red(px), 255, 1);
  EXPECT_NEAR(static_cast<std::uint8_t>(px >> 8), 128, 2);
  EXPECT_NEAR(blue(px), 255, 1);
}

TEST(Render, LinearGradientRunsAlongItsMatrix) {
  for (bool flipped : {false, true}) {
    swfwriter::MovieWriter m(stage(100, 20));
    swfwriter::ShapeWriter shape;
    swfwriter::FillStyle g = swfwriter::FillStyle::gradient(swfwriter::FillStyle::Linear, {0, 2000, 0, 400},
                                                            {{0, {255, 0, 0}}, {255, {0, 0, 255}}});
    if (flipped) g.matrix.scaleX = -g.matrix.scaleX;
    shape.fill1(shape.addFill(g));
    shape.rectangle({0, 2000, 0, 400});
    m.place(swfwriter::defineShape(m, shape), 1);
    m.showFrame();
    Screen s(m.bytes());
    s.render();
    int previous = flipped ? 0 : 255;
    for (int x = 0; x < 100; x += 9) {
      int r = red(s.at(x, 10));
      EXPECT_EQ(r + blue(s.at(x, 10)), 255 + 0) << x;  // a blend of the two ends
      if (flipped) EXPECT_GE(r, previous) << x;
      else EXPECT_LE(r, previous) << x;
      previous = r;
    }
    EXPECT_GT(red(s.at(flipped ? 99 : 0, 10)), 245);
    EXPECT_GT(blue(s.at(flipped ? 0 : 99, 10)), 245);
  }
}

// A mask at depth 1 clips depths 2..3; depth 4 is drawn unmasked.
TEST(Render, ClipDepthMasksTheDepthsUpToIt) {
  swfwriter::MovieWriter m(stage(40, 40));
  std::uint16_t mask = rectangle(m, 10, 10, 30, 30, {0, 0, 0});
  std::uint16_t below = rectangle(m, 0, 0, 40, 20, {255, 0, 0});
  std::uint16_t outside = rectangle(m, 0, 30, 40, 40, {0, 0, 255});
  swfwriter::Placement p;
  p.character = mask;
  p.clipDepth = 3;
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
  m.place(below, 2);
  m.place(outside, 4);
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  EXPECT_EQ(s.at(5, 5), argb(255, 255, 255));   // masked out
  EXPECT_EQ(s.at(15, 15), argb(255, 0, 0));     // inside the mask
  EXPECT_EQ(s.at(15, 25), argb(255, 255, 255)); // the mask itself is not drawn
  EXPECT_EQ(s.at(5, 35), argb(0, 0, 255));      // beyond the clip depth
}

TEST(Render, OnlyTheChangedAreaIsDrawn) {
  swfwriter::MovieWriter m(stage(200, 100));
  std::uint16_t still = rectangle(m, 150, 50, 190, 90, {0, 255, 0});
  std::uint16_t mover = rectangle(m, 0, 0, 10, 10, {255, 0, 0});
  m.place(still, 1);
  m.place(mover, 2, at(10, 10));
  m.showFrame();
  swfwriter::Placement move;
  move.depth = 2;
  move.move = true;
  move.matrix = at(30, 10);
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(move));
  m.showFrame();
  m.showFrame();  // nothing changes
  Screen s(m.bytes());
  EXPECT_TRUE(s.player.needsRender());
  s.render();
  EXPECT_FALSE(s.player.needsRender());
  // Paint a marker where nothing changes: a partial render must keep it.
  s.pixels[0] = 0xFF123456u;
  s.player.advance();
  ASSERT_TRUE(s.player.needsRender());
  engine::IntRect d = s.player.dirtyRect();
  EXPECT_LE(d.x0, 10);
  EXPECT_LE(d.y0, 10);
  EXPECT_GE(d.x1, 40);
  EXPECT_GE(d.y1, 20);
  EXPECT_LT(d.x1, 150);  // the still shape stays out of it
  EXPECT_LT(d.y1, 50);
  EXPECT_GT(d.x0, 0);
  s.render();
  EXPECT_EQ(s.at(0, 0), 0xFF123456u);
  EXPECT_EQ(s.at(15, 15), argb(255, 255, 255));
  EXPECT_EQ(s.at(35, 15), argb(255, 0, 0));
  s.player.advance();
  EXPECT_FALSE(s.player.needsRender());
  s.player.invalidate();
  EXPECT_EQ(s.player.dirtyRect().x1, 200);
  s.render();
  EXPECT_EQ(s.at(0, 0), argb(255, 255, 255));
  s.player.setViewSize(100, 50);
  EXPECT_TRUE(s.player.needsRender());
  EXPECT_EQ(s.player.dirtyRect().x1, 100);
}

TEST(Render, QualityLowDrawsHardEdges) {
  swfwriter::MovieWriter m(stage(40, 40));
  swfwriter::ShapeWriter shape;
  shape.fill1(shape.addFill(swfwriter::FillStyle::solid({0, 0, 0})));
  shape.ellipse(400, 400, 300, 300);
  m.place(swfwriter::defineShape(m, shape), 1);
  m.showFrame();
  for (engine::Quality q : {engine::Quality::Low, engine::Quality::High}) {
    Screen s(m.bytes());
    s.player.setQuality(q);
    s.render();
    int partial = 0;
    for (std::uint32_t p : s.pixels) partial += red(p) != 0 && red(p) != 255;
    if (q == engine::Quality::Low) EXPECT_EQ(partial, 0);
    else EXPECT_GT(partial, 20);
  }
}

// A 4-pixel line on a pixel edge and a hairline through pixel centres:
// covered rows only.
TEST(Render, StrokesKeepTheirWidthAndHairlinesShow) {
  for (std::uint16_t width : {80, 0}) {
    swfwriter::MovieWriter m(stage(40, 40));
    swfwriter::ShapeWriter shape;
    shape.line(shape.addLine({width, {0, 0, 0}}));
    const std::int32_t y = width ? 400 : 410;
    shape.moveTo(100, y);
    shape.lineTo(700, y);
    m.place(swfwriter::defineShape(m, shape), 1);
    m.showFrame();
    Screen s(m.bytes());
    s.render();
    int covered = 0;
    for (int y = 0; y < 40; ++y) covered += red(s.at(20, y)) < 128;
    EXPECT_EQ(covered, width ? 4 : 1) << width;
    EXPECT_LT(red(s.at(20, width ? 19 : 20)), 128) << width;
    EXPECT_EQ(s.at(20, 10), argb(255, 255, 255));
    EXPECT_EQ(s.at(39, 20), argb(255, 255, 255));  // beyond the end cap
  }
}

// A DefineShape4 line that does not scale keeps its width when its object
// is scaled four times; an ordinary one grows with it.
TEST(Render, FixedWidthStrokesIgnoreTheObjectsScale) {
  for (bool noScale : {false, true}) {
    swfwriter::MovieWriter m(stage(60, 60));
    swfwriter::ShapeWriter shape(4);
    swfwriter::LineStyle l;
    l.width = 40;  // 2 pixels
    l.noScale = noScale;
    shape.line(shape.addLine(l));
    shape.moveTo(0, 100);
    shape.lineTo(200, 100);  // y = 5 pixels, 20 after the scale
    swfwriter::Placement p;
    p.character = swfwriter::defineShape(m, shape);
    swfwriter::Matrix four;
    four.scaleX = four.scaleY = 4;
    p.matrix = four;
    m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
    m.showFrame();
    Screen s(m.bytes());
    s.render();
    int covered = 0;
    for (int y = 0; y < 60; ++y) covered += red(s.at(20, y)) < 128;
    EXPECT_EQ(covered, noScale ? 2 : 8) << noScale;
  }
}

// Matrices and colour transforms compose down the display tree: a sprite
// moved by (10, 5) holding a shape moved by (5, 10), tinted at both levels.
TEST(Render, TransformsComposeDownTheTree) {
  swfwriter::MovieWriter m(stage(40, 40));
  std::uint16_t square = rectangle(m, 0, 0, 5, 5, {100, 100, 100});
  swfwriter::SpriteWriter sprite;
  swfwriter::Placement inner;
  inner.character = square;
  inner.matrix = at(5, 10);
  swfwriter::ColorTransform addRed;
  addRed.rAdd = 100;
  inner.colorTransform = addRed;
  sprite.place(inner);
  sprite.showFrame();
  swfwriter::Placement outer;
  outer.character = swfwriter::defineSprite(m, sprite);
  outer.matrix = at(10, 5);
  swfwriter::ColorTransform halfBlue;
  halfBlue.bMul = 0.5;
  outer.colorTransform = halfBlue;
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(outer));
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  EXPECT_EQ(s.at(15, 15), argb(200, 100, 50));
  EXPECT_EQ(s.at(19, 19), argb(200, 100, 50));
  EXPECT_EQ(s.at(14, 15), argb(255, 255, 255));
  EXPECT_EQ(s.at(20, 20), argb(255, 255, 255));
}

// Over an opaque background everything stays opaque, however translucent
// the shapes and their gradients are (give or take the blend's rounding).
TEST(Render, TranslucentShapesOverTheBackgroundStayOpaque) {
  swfwriter::BenchmarkMovie o;
  o.shapes = 24;
  o.frames = 2;
  o.width = 160;
  o.height = 120;
  Screen s(swfwriter::benchmarkMovie(o));
  s.player.advance();
  s.render();
  int translucent = 0;
  for (std::uint32_t p : s.pixels) translucent += (p >> 24) < 252;
  EXPECT_EQ(translucent, 0);
}

namespace {

// A clock that moves only when told to.
struct FakeHost : engine::Host {
  double now = 0, step = 0;
  double nowMs() override { return now += step; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
};

int partialPixels(const Screen& s) {
  int n = 0;
  for (std::uint32_t p : s.pixels) n += red(p) != 0 && red(p) != 255;
  return n;
}

}  // namespace

// Automatic low quality starts without anti-aliasing and turns it on while
// frames render well within their time; slow frames turn it off again.
TEST(Render, AutoLowFollowsTheRenderTime) {
  swfwriter::MovieWriter m(stage(40, 40));  // 12 frames a second: 83 ms each
  swfwriter::ShapeWriter shape;
  shape.fill1(shape.addFill(swfwriter::FillStyle::solid({0, 0, 0})));
  shape.ellipse(0, 0, 300, 300);
  std::uint16_t circle = swfwriter::defineShape(m, shape);
  m.place(circle, 1, at(15, 20));
  m.showFrame();
  m.remove(1);
  m.place(circle, 1, at(25, 20));  // moves, so that every frame draws
  m.showFrame();
  FakeHost host;
  Screen s(m.bytes());
  engine::Player timed(&host);
  timed.load(m.bytes());
  timed.setQuality(engine::Quality::AutoLow);
  auto frame = [&] {
    timed.advance();
    timed.render(s.surface);
    return partialPixels(s);
  };
  host.step = 1;  // 2 ms a frame
  EXPECT_EQ(frame(), 0);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_GT(frame(), 20);
  host.step = 100;  // 200 ms a frame
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(frame(), 0);
}

// Shapes become paths when first drawn: one first shown on a later frame
// draws with its own gradient and leaves the earlier one's alone, and one
// whose records turn out damaged draws nothing.
TEST(Render, ShapesFirstDrawnOnALaterFrameDrawAsDefined) {
  auto flat = [](swfwriter::MovieWriter& m, swfwriter::Rgba c) {
    swfwriter::ShapeWriter shape;
    shape.fill1(shape.addFill(
        swfwriter::FillStyle::gradient(swfwriter::FillStyle::Radial, {0, 400, 0, 400}, {{0, c}, {255, c}})));
    shape.rectangle({0, 400, 0, 400});
    return swfwriter::defineShape(m, shape);
  };
  swfwriter::MovieWriter m(stage(40, 20));
  m.backgroundColor({255, 255, 255});
  m.place(flat(m, {255, 0, 0}), 1);
  m.showFrame();
  m.place(flat(m, {0, 0, 255}), 2, at(20, 0));
  swfwriter::BitWriter damaged;
  std::uint16_t damagedId = m.newCharacterId();
  damaged.u16(damagedId);
  swfwriter::writeRect(damaged, {0, 800, 0, 400});
  damaged.u8(1);
  damaged.u8(0x77);  // no such fill type
  damaged.u16(0);
  m.tag(swfwriter::tag::DefineShape3, damaged.take());
  m.place(damagedId, 3);
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  EXPECT_EQ(s.at(10, 10), argb(255, 0, 0));
  EXPECT_EQ(s.at(30, 10), argb(255, 255, 255));
  s.player.advance();
  s.render();
  EXPECT_EQ(s.at(10, 10), argb(255, 0, 0));
  EXPECT_EQ(s.at(30, 10), argb(0, 0, 255));
}

// One gradient shape at four depths, each under its own colour transform
// (two of them alike), then with the transforms swapped round: every
// instance shows its own tint on both frames, none a ramp made for another.
TEST(Render, GradientInstancesKeepTheirOwnColourTransforms) {
  swfwriter::MovieWriter m(stage(40, 10));
  swfwriter::ShapeWriter shape;
  shape.fill1(shape.addFill(swfwriter::FillStyle::gradient(swfwriter::FillStyle::Linear, {0, 200, 0, 200},
                                                           {{0, {200, 100, 50}}, {255, {200, 100, 50}}})));
  shape.rectangle({0, 200, 0, 200});
  std::uint16_t id = swfwriter::defineShape(m, shape);
  swfwriter::ColorTransform none, halfRed, moreGreen;
  halfRed.rMul = 0.5;
  moreGreen.gAdd = 100;
  const swfwriter::ColorTransform first[4] = {none, halfRed, halfRed, moreGreen};
  const swfwriter::ColorTransform second[4] = {moreGreen, halfRed, none, halfRed};
  for (const auto* frame : {first, second}) {
    for (int i = 0; i < 4; ++i) {
      swfwriter::Placement p;
      p.depth = static_cast<std::uint16_t>(i + 1);
      if (frame == first) {
        p.character = id;
        p.matrix = at(i * 10, 0);
      } else {
        p.move = true;
      }
      p.colorTransform = frame[i];
      m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
    }
    m.showFrame();
  }
  auto tinted = [](const swfwriter::ColorTransform& cx) {
    return argb(cx.rMul == 1 ? 200 : 100, cx.gAdd ? 200 : 100, 50);
  };
  Screen s(m.bytes());
  for (const auto* frame : {first, second}) {
    s.render();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.at(i * 10 + 5, 5), tinted(frame[i])) << "instance " << i;
    s.player.advance();
  }
}

// An item's device bounds: the least and greatest of its shape's corners
// under its matrix, floored and ceiled, a pixel more each way, kept to the
// surface. Turned, mirrored, sheared, scaled far past the surface, placed
// off it and on fractions of a pixel.
TEST(Render, ItemBoundsHoldTheirCornersAndAPixelMore) {
  const swfwriter::Matrix poses[] = {
      {1, 1, 0, 0, 200, 200},       {1, 1, 0, 0, 207, 193},        {0.866, 0.866, 0.5, -0.5, 1500, 900},
      {-1, -1, 0, 0, 2000, 1500},   {-1.5, 0.75, 0, 0, 1300, -40}, {1, 1, 0.75, 0, 300, 400},
      {3000, 3000, 0, 0, 1000, 800}, {1, 1, 0, 0, -9000, -7000},   {0.001, 0.001, 0, 0, 1999, 1499},
      {0, 0, 0, 0, 1000, 1000},     {-40, 25, 13, -7, 1000, 1000}};
  swfwriter::MovieWriter m(stage(100, 75));
  std::uint16_t box = m.defineRectangle({-113, 417, 29, 351}, {0, 0, 255});
  for (std::size_t i = 0; i < std::size(poses); ++i) m.place(box, static_cast<std::uint16_t>(i + 1), poses[i]);
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  const auto& items = s.player.drawList();
  ASSERT_EQ(items.size(), std::size(poses));
  for (const engine::DrawItem& item : items) {
    const engine::swf::TwipRect& r = s.player.movie()->shapes.bounds(item.shape);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (std::int32_t x : {r.xMin, r.xMax})
      for (std::int32_t y : {r.yMin, r.yMax}) {
        engine::Point p = item.matrix.apply({static_cast<float>(x), static_cast<float>(y)});
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
    auto kept = [](float v, int most) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(most))); };
    EXPECT_EQ(item.bounds.x0, kept(std::floor(x0) - 1, 100));
    EXPECT_EQ(item.bounds.y0, kept(std::floor(y0) - 1, 75));
    EXPECT_EQ(item.bounds.x1, kept(std::ceil(x1) + 1, 100));
    EXPECT_EQ(item.bounds.y1, kept(std::ceil(y1) + 1, 75));
  }
}
