#include <gtest/gtest.h>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"

namespace {

swfwriter::Placement placed(std::uint16_t character, std::uint16_t depth, std::uint8_t blend) {
  swfwriter::Placement p;
  p.depth = depth;
  p.character = character;
  p.blendMode = blend;
  return p;
}

// A sprite in "layer" mode holding a grey square and, over its right
// half, a square of `colour` in `mode`, on a white stage: the mode decides
// what the right half shows.
std::uint32_t rightHalf(std::uint8_t mode, swfwriter::Rgba colour) {
  swfwriter::MovieWriter m(stage(40, 20));
  m.backgroundColor({255, 255, 255});
  std::uint16_t grey = rectangle(m, 0, 0, 40, 20, {128, 128, 128});
  std::uint16_t over = rectangle(m, 20, 0, 40, 20, colour);
  swfwriter::SpriteWriter sprite;
  sprite.tag(swfwriter::tag::PlaceObject3, swfwriter::placeObject3(placed(grey, 1, 1)));
  sprite.tag(swfwriter::tag::PlaceObject3, swfwriter::placeObject3(placed(over, 2, mode)));
  sprite.showFrame();
  std::uint16_t group = swfwriter::defineSprite(m, sprite);
  m.tag(swfwriter::tag::PlaceObject3, swfwriter::placeObject3(placed(group, 1, 2)));
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  EXPECT_EQ(s.at(10, 10), argb(128, 128, 128));  // the left half is only grey
  return s.at(30, 10);
}

}  // namespace

TEST(BlendModes, CombineWithWhatLiesBelowInTheLayer) {
  struct Case {
    std::uint8_t mode;
    swfwriter::Rgba colour;
    std::uint32_t expected;
  } cases[] = {
      {1, {255, 0, 0}, argb(255, 0, 0)},         // normal
      {3, {255, 0, 0}, argb(128, 0, 0)},         // multiply
      {4, {255, 0, 0}, argb(255, 128, 128)},     // screen
      {5, {0, 200, 0}, argb(128, 200, 128)},     // lighten
      {6, {0, 200, 0}, argb(0, 128, 0)},         // darken
      {7, {255, 0, 0}, argb(127, 128, 128)},     // difference
      {8, {100, 0, 0}, argb(228, 128, 128)},     // add
      {9, {100, 0, 0}, argb(28, 128, 128)},      // subtract
      {10, {0, 0, 0}, argb(127, 127, 127)},      // invert
      {12, {0, 0, 0}, argb(255, 255, 255)},      // erase: the stage shows through the layer
  };
  for (const Case& c : cases) EXPECT_EQ(rightHalf(c.mode, c.colour), c.expected) << "mode " << int(c.mode);
}

// A script sets a clip's blend mode by name or number and reads back its
// name; what it does not know changes nothing, and before version 8 the
// name is only a variable. Red over the right half of a grey stage.
TEST(BlendModes, ScriptsSetThemByNameOrNumber) {
  using engine::script::test::Asm;
  using engine::script::test::Item;
  namespace op = engine::script;
  struct Case {
    std::uint8_t version;
    Item mode;
    const char* name;
    std::uint32_t expected;
  } cases[] = {
      {8, Item("multiply"), "multiply", argb(128, 0, 0)},
      {8, Item(4), "screen", argb(255, 128, 128)},
      {8, Item("Multiply"), "normal", argb(255, 0, 0)},
      {8, Item(15), "normal", argb(255, 0, 0)},
      {7, Item("multiply"), "multiply", argb(255, 0, 0)},  // a plain variable there
  };
  for (const Case& c : cases) {
    swfwriter::MovieWriter::Header h = stage(40, 20);
    h.version = c.version;
    swfwriter::MovieWriter m(h);
    m.backgroundColor({255, 255, 255});
    m.place(rectangle(m, 0, 0, 40, 20, {128, 128, 128}), 1);
    swfwriter::SpriteWriter sprite;
    swfwriter::Placement part;
    part.character = rectangle(m, 20, 0, 40, 20, {255, 0, 0});
    sprite.place(part);
    sprite.showFrame();
    swfwriter::Placement top;
    top.character = swfwriter::defineSprite(m, sprite);
    top.depth = 2;
    top.name = "top";
    m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(top));
    Asm a;
    a.getVar("top").push({Item("blendMode"), c.mode}).op(op::kSetMember);
    a.getVar("top").push({Item("blendMode")}).op(op::kGetMember).op(op::kTrace);
    m.tag(kDoAction, code(a.op(op::kStop)));
    m.showFrame();
    TraceHost host;
    engine::Player traced(&host);
    ASSERT_TRUE(traced.load(m.bytes()).ok());
    EXPECT_EQ(host.lines, std::vector<std::string>{c.name}) << c.name;
    Screen s(m.bytes());
    s.render();
    EXPECT_EQ(s.at(30, 10), c.expected) << c.name;
    EXPECT_EQ(s.at(10, 10), argb(128, 128, 128)) << c.name;
  }
}
