#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

namespace {

// An argument of beginGradientFill: an array of the items, or (holes >= 0)
// an object whose length is holes and which has no elements.
struct List {
  std::vector<Item> items;
  int holes = -1;
};

List holes(int n) { return {{}, n}; }

void pushList(Asm& a, const List& l) {
  if (l.holes >= 0) {
    a.push({Item("length"), Item(l.holes), Item(1)}).op(op::kInitObject);
    return;
  }
  for (auto it = l.items.rbegin(); it != l.items.rend(); ++it) a.push({*it});
  a.push({Item(static_cast<int>(l.items.size()))}).op(op::kInitArray);
}

// A 40 x 40 movie whose script fills the stage with a left-to-right gradient
// of the given stops.
std::vector<std::uint8_t> gradientMovie(int version, const List& colors, const List& alphas, const List& ratios) {
  swfwriter::MovieWriter::Header h = stage(40, 40);
  h.version = static_cast<std::uint8_t>(version);
  swfwriter::MovieWriter m(h);
  Asm a;
  a.push({Item(1), Item("pad"), Item(2), Item("createEmptyMovieClip")}).op(op::kCallFunction).op(op::kPop);
  a.push({Item("matrixType"), Item("box"), Item("x"), Item(0), Item("y"), Item(0), Item("w"), Item(40), Item("h"),
          Item(40), Item("r"), Item(0), Item(6)})
      .op(op::kInitObject);
  pushList(a, ratios);
  pushList(a, alphas);
  pushList(a, colors);
  a.push({Item("linear"), Item(5), Item("pad")}).op(op::kGetVariable);
  a.push({Item("beginGradientFill")}).op(op::kCallMethod).op(op::kPop);
  a.callMethod("pad", "moveTo", {Item(0), Item(0)}).op(op::kPop);
  for (auto [x, y] : {std::pair{40, 0}, {40, 40}, {0, 40}, {0, 0}})
    a.callMethod("pad", "lineTo", {Item(x), Item(y)}).op(op::kPop);
  a.callMethod("pad", "endFill", {}).op(op::kPop);
  m.tag(kDoAction, code(a));
  m.showFrame();
  return m.bytes();
}

}  // namespace

// How the stops' arrays are read: a missing element keeps the value read
// before it in the same stop, an undefined one is 0, a ratio out of 0..255
// fails the fill, no stops at all fill black, and before version 8 only
// numbers are colours.
TEST(Drawing, GradientStopsAreReadLikeFlash) {
  const std::uint32_t white = argb(255, 255, 255), red = argb(255, 0, 0), blue = argb(0, 0, 255);
  struct Case {
    const char* what;
    int version;
    List colors, alphas, ratios;
    std::uint32_t left, right;  // at x 5 and 35
  } cases[] = {
      {"plain", 7, {{Item(0xFF0000), Item(0x0000FF)}}, {{Item(100), Item(100)}}, {{Item(0), Item(255)}}, argb(220, 0, 35),
       argb(29, 0, 226)},
      {"missing alpha takes the colour", 7, {{Item(0x0000FF)}}, holes(1), {{Item(0)}}, blue, blue},
      {"undefined alpha", 7, {{Item(0x0000FF)}}, {{Item::undefined()}}, {{Item(0)}}, white, white},
      {"missing ratios take the alphas", 7, {{Item(0xFF0000), Item(0x0000FF)}}, {{Item(100), Item(100)}}, holes(2), red,
       blue},
      {"ratio above 255", 7, {{Item(0x0000FF)}}, {{Item(100)}}, {{Item(256)}}, white, white},
      {"ratio below 0", 7, {{Item(0x0000FF)}}, {{Item(100)}}, {{Item(-1)}}, white, white},
      {"no stops", 7, {}, {}, {}, argb(0, 0, 0), argb(0, 0, 0)},
      {"string colour before 8", 7, {{Item("255")}}, {{Item(100)}}, {{Item(0)}}, argb(0, 0, 0), argb(0, 0, 0)},
      {"string colour in 8", 8, {{Item("255")}}, {{Item(100)}}, {{Item(0)}}, blue, blue},
  };
  for (const Case& c : cases) {
    Screen s(gradientMovie(c.version, c.colors, c.alphas, c.ratios));
    s.render();
    auto near = [](std::uint32_t a, std::uint32_t b) {
      for (int shift = 0; shift < 32; shift += 8) {
        int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (d < -3 || d > 3) return false;
      }
      return true;
    };
    EXPECT_PRED2(near, s.at(5, 20), c.left) << c.what;
    EXPECT_PRED2(near, s.at(35, 20), c.right) << c.what;
  }
}
