#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"
#include "tools/swfwriter/button_writer.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

namespace {

// A disc of radius 15 px around (20, 20) with a square hole 10 px across
// in its middle (even-odd), in pixels of the stage.
std::uint16_t ring(swfwriter::MovieWriter& m) {
  swfwriter::ShapeWriter s;
  s.fill1(s.addFill(swfwriter::FillStyle::solid({0, 0, 255, 255})));
  s.ellipse(400, 400, 300, 300);
  s.rectangle({300, 500, 300, 500});
  return swfwriter::defineShape(m, s);
}

std::uint16_t sprite(swfwriter::MovieWriter& m, std::uint16_t shape) {
  swfwriter::SpriteWriter sprite;
  swfwriter::Placement part;
  part.character = shape;
  sprite.place(part);
  sprite.showFrame();
  return swfwriter::defineSprite(m, sprite);
}

void placeNamed(swfwriter::MovieWriter& m, std::uint16_t character, std::uint16_t depth, const char* name) {
  swfwriter::Placement p;
  p.character = character;
  p.depth = depth;
  p.name = name;
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
}

void click(engine::Player& p, int x, int y) {
  p.mouseMove(x, y);
  p.mouseDown();
  p.mouseUp();
}

Asm& traceDropTarget(Asm& a) {
  return a.getVar("item").push({Item("_droptarget")}).op(op::kGetMember).op(op::kTrace);
}

}  // namespace

// hitTest with its shape flag sees the disc and its hole; without it, the
// box around them. Points in stage pixels.
TEST(HitTest, ShapeFlagSeesTheShapeNotItsBox) {
  swfwriter::MovieWriter m(stage(40, 40));
  placeNamed(m, sprite(m, ring(m)), 1, "ring");
  struct Case {
    int x, y;
    bool shape, hit;
  } cases[] = {
      {10, 20, true, true},    // on the disc
      {20, 20, true, false},   // in the hole
      {7, 7, true, false},     // in the box's corner, off the disc
      {7, 7, false, true},     // the box alone
      {20, 20, false, true},
      {38, 20, true, false},   // past the rim
  };
  Asm a;
  for (const Case& c : cases) a.callMethod("ring", "hitTest", {Item(c.x), Item(c.y), Item(c.shape)}).op(op::kTrace);
  // Another clip must come as itself: its name is not looked up.
  a.getVar("ring").push({Item(1), Item("ring")}).op(op::kGetVariable).push({Item("hitTest")}).op(op::kCallMethod).op(op::kTrace);
  a.callMethod("ring", "hitTest", {Item("ring")}).op(op::kTrace);
  m.tag(kDoAction, code(a.op(op::kStop)));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  ASSERT_EQ(host.lines.size(), std::size(cases) + 2);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(host.lines[i], cases[i].hit ? "true" : "false") << cases[i].x << "," << cases[i].y;
  EXPECT_EQ(host.lines[std::size(cases)], "true");
  EXPECT_EQ(host.lines[std::size(cases) + 1], "false");
}

// A button whose hit area is the disc takes the mouse only over the disc,
// and a clip with onPress only over its picture.
TEST(HitTest, ButtonsAndClipsTakeTheMouseOverTheirShapes) {
  swfwriter::MovieWriter m(stage(80, 40));
  std::uint16_t disc = ring(m);
  m.place(swfwriter::defineButton2(m, {{0x0F, disc, 1, {}, {}}}, {{0x0800, code(Asm().trace(Item("button")))}}), 1);
  placeNamed(m, sprite(m, disc), 2, "clip");
  m.tag(kDoAction, code(Asm()
                            .getVar("clip")
                            .push({Item("_x"), Item(40)})
                            .op(op::kSetMember)
                            .getVar("clip")
                            .push({Item("onPress")})
                            .defineFunction("", {}, Asm().trace(Item("clip")))
                            .op(op::kSetMember)
                            .op(op::kStop)));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.setViewSize(80, 40);
  click(p, 7, 7);   // the button's box corner
  click(p, 20, 20); // the button's hole
  click(p, 47, 7);  // the clip's box corner
  EXPECT_TRUE(host.lines.empty());
  click(p, 10, 20);
  click(p, 50, 20);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"button", "clip"}));
}

// _droptarget: the clip under the mouse while dragging, the dragged one
// aside; empty over nothing; kept once dropped.
TEST(HitTest, DropTargetIsTheClipUnderTheMouse) {
  swfwriter::MovieWriter m(stage(60, 40));
  placeNamed(m, sprite(m, ring(m)), 1, "ring");
  placeNamed(m, sprite(m, rectangle(m, 0, 0, 10, 10, {255, 0, 0})), 2, "basket");
  placeNamed(m, sprite(m, rectangle(m, 0, 0, 4, 4, {0, 255, 0})), 3, "item");
  Asm first;
  first.getVar("basket").push({Item("_x"), Item(45)}).op(op::kSetMember);
  traceDropTarget(first);
  first.callMethod("item", "startDrag", {Item(true)}).op(op::kPop);
  m.tag(kDoAction, code(first));
  m.showFrame();
  for (int frame = 0; frame < 3; ++frame) {
    Asm a;
    traceDropTarget(a);
    if (frame == 2) a.callMethod("item", "stopDrag", {}).op(op::kPop);
    m.tag(kDoAction, code(a));
    m.showFrame();
  }
  Asm last;
  traceDropTarget(last).op(op::kStop);
  m.tag(kDoAction, code(last));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.setViewSize(60, 40);
  for (auto [x, y] : {std::pair{50, 5}, {50, 30}, {10, 20}, {50, 5}}) {
    p.mouseMove(x, y);
    p.advance();
  }
  EXPECT_EQ(host.lines, (std::vector<std::string>{"", "/basket", "", "/ring", "/ring"}));
}

// What a mask hides takes no clicks: a button under a mask layer over the
// left half, and a clip masked by a script to its left half; hitTest still
// looks through the mask.
TEST(HitTest, MaskedPartsTakeNoClicks) {
  swfwriter::MovieWriter m(stage(80, 40));
  const std::uint16_t whole = rectangle(m, 0, 0, 40, 40, {0, 0, 255}), left = rectangle(m, 0, 0, 20, 40, {0, 0, 0});
  swfwriter::Placement mask;
  mask.character = left;
  mask.depth = 1;
  mask.clipDepth = 2;
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(mask));
  m.place(swfwriter::defineButton2(m, {{0x0F, whole, 1, {}, {}}}, {{0x0800, code(Asm().trace(Item("button")))}}), 2);
  placeNamed(m, sprite(m, whole), 3, "clip");
  placeNamed(m, sprite(m, left), 4, "cover");
  Asm a;
  for (const char* name : {"clip", "cover"}) a.getVar(name).push({Item("_x"), Item(40)}).op(op::kSetMember);
  a.getVar("cover").push({Item(1)}).getVar("clip").push({Item("setMask")}).op(op::kCallMethod).op(op::kPop);
  a.getVar("clip").push({Item("onPress")}).defineFunction("", {}, Asm().trace(Item("clip"))).op(op::kSetMember);
  a.callMethod("clip", "hitTest", {Item(70), Item(20), Item(true)}).op(op::kTrace);
  m.tag(kDoAction, code(a.op(op::kStop)));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.setViewSize(80, 40);
  click(p, 30, 20);  // the button, under the mask's empty half
  click(p, 70, 20);  // the clip, outside its mask
  click(p, 10, 20);
  click(p, 50, 20);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"true", "button", "clip"}));
}
