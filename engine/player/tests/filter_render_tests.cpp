#include <gtest/gtest.h>

#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"
#include "tools/swfwriter/filter_writer.h"

namespace {

// A red square 20 pixels wide at (10, 10) with a hard black shadow 10
// pixels to its right; frame 2 moves it to (40, 10), frame 3 takes the
// shadow away.
std::vector<std::uint8_t> shadowedSquare() {
  swfwriter::MovieWriter m(stage(100, 60));
  m.backgroundColor({255, 255, 255});
  std::uint16_t square = rectangle(m, 0, 0, 20, 20, {255, 0, 0});
  swfwriter::FilterRecord shadow;
  shadow.kind = 0;
  shadow.blurX = shadow.blurY = 0;
  shadow.distance = 10;
  shadow.angle = 0;
  swfwriter::Placement p;
  p.depth = 1;
  p.character = square;
  p.matrix = at(10, 10);
  p.filters = swfwriter::filterList({shadow});
  m.tag(swfwriter::tag::PlaceObject3, swfwriter::placeObject3(p));
  m.showFrame();
  swfwriter::Placement move;
  move.depth = 1;
  move.move = true;
  move.matrix = at(40, 10);
  m.tag(swfwriter::tag::PlaceObject3, swfwriter::placeObject3(move));  // the filters stay
  m.showFrame();
  move.matrix.reset();
  move.filters = swfwriter::filterList({});
  m.tag(swfwriter::tag::PlaceObject3, swfwriter::placeObject3(move));
  m.showFrame();
  return m.bytes();
}

TEST(Filters, AShadowIsDrawnAndRepaintedWhenItsObjectMoves) {
  Screen s(shadowedSquare());
  s.render();
  EXPECT_EQ(s.at(15, 20), argb(255, 0, 0));
  EXPECT_EQ(s.at(35, 20), argb(0, 0, 0));  // the shadow beside it
  EXPECT_EQ(s.at(45, 20), argb(255, 255, 255));
  EXPECT_EQ(s.at(25, 35), argb(255, 255, 255));  // not below

  s.pixels[59 * 100] = 0xFF123456u;  // outside anything that changes
  s.player.advance();
  engine::IntRect d = s.player.dirtyRect();
  EXPECT_LE(d.x0, 10);
  EXPECT_GE(d.x1, 70);  // the new shadow's right edge, past the square's
  s.render();
  EXPECT_EQ(s.at(0, 59), 0xFF123456u);
  EXPECT_EQ(s.at(35, 20), argb(255, 255, 255));  // the old shadow is gone
  EXPECT_EQ(s.at(55, 20), argb(255, 0, 0));
  EXPECT_EQ(s.at(65, 20), argb(0, 0, 0));
  // What the partial repaint left is what a whole one draws.
  std::vector<std::uint32_t> partial = s.pixels;
  partial[59 * 100] = s.pixels[59 * 100] = argb(255, 255, 255);
  s.player.invalidate();
  s.render();
  EXPECT_EQ(s.pixels, partial);

  s.player.advance();
  s.render();
  EXPECT_EQ(s.at(65, 20), argb(255, 255, 255));  // an empty list takes the shadow away
  EXPECT_EQ(s.at(55, 20), argb(255, 0, 0));
}

// Filters are in stage pixels: a view twice the stage doubles the shadow's
// distance along with the square.
TEST(Filters, SizesFollowTheViewsZoom) {
  Screen s(shadowedSquare(), 200, 120);
  s.render();
  EXPECT_EQ(s.at(50, 40), argb(255, 0, 0));
  EXPECT_EQ(s.at(75, 40), argb(0, 0, 0));   // the shadow 20 device pixels over
  EXPECT_EQ(s.at(85, 40), argb(255, 255, 255));
}

// A script gives "box", a red 10 x 10 square at (10, 10), a hard shadow
// 10 pixels to the right, then reads it back: copies each time, so a
// change to one read does nothing until the array is set again.
TEST(Filters, ScriptsSetAndReadAClipsFilters) {
  using engine::script::test::Asm;
  using engine::script::test::Item;
  namespace op = engine::script;
  swfwriter::MovieWriter::Header h = stage(60, 40);
  h.version = 8;
  swfwriter::MovieWriter m(h);
  m.backgroundColor({255, 255, 255});
  std::uint16_t square = rectangle(m, 0, 0, 10, 10, {255, 0, 0});
  swfwriter::SpriteWriter sprite;
  swfwriter::Placement part;
  part.character = square;
  sprite.place(part);
  sprite.showFrame();
  swfwriter::Placement p;
  p.character = swfwriter::defineSprite(m, sprite);
  p.name = "box";
  p.matrix = at(10, 10);
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
  Asm a;
  // box.filters = [new flash.filters.DropShadowFilter(10, 0, 0, 1, 0, 0, 1, 1)]
  a.getVar("box").push({Item("filters")});
  a.push({Item(1), Item(1), Item(0), Item(0), Item(1), Item(0), Item(0), Item(10), Item(8), Item("flash")});
  a.op(op::kGetVariable).push({Item("filters")}).op(op::kGetMember).push({Item("DropShadowFilter")}).op(op::kNewMethod);
  a.push({Item(1)}).op(op::kInitArray).op(op::kSetMember);
  // f = box.filters; f[0].distance = 50; trace(box.filters[0].distance); trace(f[0].distance)
  a.push({Item("f")}).getVar("box").push({Item("filters")}).op(op::kGetMember).op(op::kSetVariable);
  a.getVar("f").push({Item(0)}).op(op::kGetMember).push({Item("distance"), Item(50)}).op(op::kSetMember);
  a.getVar("box").push({Item("filters")}).op(op::kGetMember).push({Item(0)}).op(op::kGetMember);
  a.push({Item("distance")}).op(op::kGetMember).op(op::kTrace);
  a.getVar("f").push({Item(0)}).op(op::kGetMember).push({Item("distance")}).op(op::kGetMember).op(op::kTrace);
  // trace(box.filters[0] instanceof flash.filters.DropShadowFilter)
  a.getVar("box").push({Item("filters")}).op(op::kGetMember).push({Item(0)}).op(op::kGetMember);
  a.getVar("flash").push({Item("filters")}).op(op::kGetMember).push({Item("DropShadowFilter")}).op(op::kGetMember);
  a.op(op::kInstanceOf).op(op::kTrace);
  std::vector<std::uint8_t> body = a.bytes();
  body.push_back(0);
  m.tag(12, body);
  m.showFrame();

  TraceHost host;
  engine::Player traced(&host);
  ASSERT_TRUE(traced.load(m.bytes()).ok());
  EXPECT_EQ(host.lines, (std::vector<std::string>{"10", "50", "true"}));

  Screen s(m.bytes());
  s.render();
  EXPECT_EQ(s.at(15, 15), argb(255, 0, 0));
  EXPECT_EQ(s.at(25, 15), argb(0, 0, 0));
  EXPECT_EQ(s.at(35, 15), argb(255, 255, 255));
}

// A blurred clip under a script mask: where the mask covers some of it, it
// is blurred and cut to the mask; where it covers none, Flash Player has no
// picture to cache and draws the clip plainly, neither blurred nor masked.
TEST(Filters, AMaskCoveringNoneOfABlurredClipLeavesItPlain) {
  using engine::script::test::Asm;
  using engine::script::test::Item;
  namespace op = engine::script;
  for (int maskX : {0, 40}) {
    swfwriter::MovieWriter::Header h = stage(60, 40);
    h.version = 8;
    swfwriter::MovieWriter m(h);
    m.backgroundColor({255, 255, 255});
    Asm a;
    auto square = [&a](const char* clip, int depth, int x, int color) {
      a.push({Item(depth), Item(clip), Item(2), Item("createEmptyMovieClip")}).op(op::kCallFunction).op(op::kPop);
      a.callMethod(clip, "beginFill", {Item(color)}).op(op::kPop);
      a.callMethod(clip, "moveTo", {Item(x), Item(10)}).op(op::kPop);
      for (auto [px, py] : {std::pair{x + 20, 10}, {x + 20, 30}, {x, 30}, {x, 10}})
        a.callMethod(clip, "lineTo", {Item(px), Item(py)}).op(op::kPop);
      a.callMethod(clip, "endFill", {}).op(op::kPop);
    };
    square("box", 1, 10, 0xFF0000);
    square("cover", 2, maskX, 0x00FF00);
    // box.filters = [new flash.filters.BlurFilter(8, 8, 1)]; box.setMask(cover)
    a.getVar("box").push({Item("filters"), Item(1), Item(8), Item(8), Item(3), Item("flash")});
    a.op(op::kGetVariable).push({Item("filters")}).op(op::kGetMember).push({Item("BlurFilter")}).op(op::kNewMethod);
    a.push({Item(1)}).op(op::kInitArray).op(op::kSetMember);
    a.getVar("cover").push({Item(1)}).getVar("box").push({Item("setMask")}).op(op::kCallMethod).op(op::kPop);
    std::vector<std::uint8_t> body = a.bytes();
    body.push_back(0);
    m.tag(12, body);
    m.showFrame();
    Screen s(m.bytes());
    s.render();
    bool plain = maskX == 40;
    // The square's edge, soft when blurred; past the mask's right edge (20), nothing when masked.
    EXPECT_EQ(s.at(10, 20) == argb(255, 0, 0), plain) << maskX;
    EXPECT_EQ(s.at(25, 20), plain ? argb(255, 0, 0) : argb(255, 255, 255)) << maskX;
    EXPECT_NE(s.at(15, 20), argb(255, 255, 255)) << maskX;
  }
}

}  // namespace
