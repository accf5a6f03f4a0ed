#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"
#include "tools/swfwriter/text_writer.h"

using engine::script::test::Asm;
using engine::script::test::Item;

namespace {

Asm& setMember(Asm& a, const char* object, const char* name, Item value) {
  return a.getVar(object).push({Item(name), std::move(value)}).op(engine::script::kSetMember);
}

Asm& traceMember(Asm& a, const char* object, const char* name) {
  return a.getVar(object).push({Item(name)}).op(engine::script::kGetMember).op(engine::script::kTrace);
}

}  // namespace

// A script's field: placed at whole pixels, its background filling its box,
// its border one pixel on both edges; its properties read back as set.
TEST(ScriptTextField, CreatedFieldDrawsAndReadsBack) {
  swfwriter::MovieWriter m(stage(60, 40));
  m.backgroundColor({255, 255, 255});
  Asm a;
  a.push({Item(20), Item(30), Item(10.5), Item(10), Item(1), Item("t"), Item(6)})
      .getVar("this")
      .push({Item("createTextField")})
      .op(engine::script::kCallMethod)
      .op(engine::script::kPop);
  setMember(a, "t", "background", Item(true));
  setMember(a, "t", "backgroundColor", Item(0xFF0000));
  setMember(a, "t", "border", Item(true));
  setMember(a, "t", "borderColor", Item(0x0000FF));
  setMember(a, "t", "htmlText", Item("<b>a</b>&amp;b"));
  traceMember(a, "t", "text");
  traceMember(a, "t", "backgroundColor");
  traceMember(a, "t", "autoSize");
  traceMember(a, "t", "_width");
  setMember(a, "t", "_width", Item(35));  // the box grows; the text keeps its size
  traceMember(a, "t", "_xscale");
  m.tag(swfwriter::tag::DoAction, a.bytes());
  m.showFrame();
  TraceHost host;
  engine::Player player(&host);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  // Not an HTML field: the tags are its text.
  EXPECT_EQ(host.lines, (std::vector<std::string>{"<b>a</b>&amp;b", "16711680", "none", "30", "100"}));
  std::vector<std::uint32_t> pixels(60 * 40);
  engine::render::Surface s{pixels.data(), 60, 40, 60};
  player.render(s);
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 60 + x)]; };
  EXPECT_EQ(at(9, 15), argb(255, 255, 255));
  EXPECT_EQ(at(10, 15), argb(0, 0, 255));  // border at x 10, not 10.5 rounded up
  EXPECT_EQ(at(44, 29), argb(255, 0, 0));  // the far edge's pixels are background...
  EXPECT_EQ(at(45, 15), argb(0, 0, 255));  // ...and the border lies beyond them
  EXPECT_EQ(at(25, 30), argb(0, 0, 255));
  EXPECT_EQ(at(46, 15), argb(255, 255, 255));
}

// A field placed by the timeline answers to its instance name like a clip:
// a script sets its text and colour and reads them back, and its box moves
// with _x.
TEST(ScriptTextField, TimelineFieldAnswersToItsName) {
  swfwriter::MovieWriter m(stage(60, 40));
  swfwriter::EditTextFields f;
  f.bounds = {0, 40 * 20, 0, 20 * 20};
  f.text = "old";
  f.border = true;
  swfwriter::Placement p;
  p.character = swfwriter::defineEditText(m, f);
  p.name = "label";
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
  Asm a;
  setMember(a, "label", "text", Item("new"));
  setMember(a, "label", "_x", Item(10));
  traceMember(a, "label", "text");
  traceMember(a, "label", "_x");
  traceMember(a, "label", "_name");
  m.tag(swfwriter::tag::DoAction, a.bytes());
  m.showFrame();
  TraceHost host;
  engine::Player player(&host);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  EXPECT_EQ(host.lines, (std::vector<std::string>{"new", "10", "label"}));
  std::vector<std::uint32_t> pixels(60 * 40);
  engine::render::Surface s{pixels.data(), 60, 40, 60};
  player.render(s);
  EXPECT_EQ(pixels[5 * 60 + 10], argb(0, 0, 0));  // the border, moved to x 10
  EXPECT_EQ(pixels[5 * 60 + 5], argb(255, 255, 255));
}

// A field bound to a variable: the movie's field gives a missing variable
// its text, shows what scripts set the variable to on its clip (by a path
// from the field's clip too), and writes text set in it back. A variable of
// a plain object is read when bound only.
TEST(ScriptTextField, VariableAndFieldKeepInStep) {
  swfwriter::MovieWriter m(stage(60, 40));
  swfwriter::EditTextFields f;
  f.bounds = {0, 40 * 20, 0, 20 * 20};
  f.text = "start";
  f.variable = "score";
  swfwriter::Placement p;
  p.character = swfwriter::defineEditText(m, f);
  p.name = "label";
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
  Asm a;
  a.getVar("score").op(engine::script::kTrace);  // the field's text
  a.push({Item("score"), Item(10)}).op(engine::script::kSetVariable);
  traceMember(a, "label", "text");
  setMember(a, "label", "text", Item("typed"));
  a.getVar("score").op(engine::script::kTrace);
  setMember(a, "label", "variable", Item("_root.m:n"));  // no such clip: nothing read
  traceMember(a, "label", "text");
  a.push({Item(1), Item("m"), Item(2)}).getVar("this").push({Item("createEmptyMovieClip")});
  a.op(engine::script::kCallMethod).op(engine::script::kPop);
  setMember(a, "m", "n", Item(7));
  traceMember(a, "label", "text");
  a.push({Item("o"), Item(0), Item("Object")}).op(engine::script::kNewObject).op(engine::script::kSetVariable);
  setMember(a, "o", "v", Item(4));
  setMember(a, "label", "variable", Item("o.v"));
  setMember(a, "o", "v", Item(5));
  traceMember(a, "label", "text");
  setMember(a, "label", "text", Item("6"));
  traceMember(a, "o", "v");
  m.tag(swfwriter::tag::DoAction, a.bytes());
  m.showFrame();
  TraceHost host;
  engine::Player player(&host);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  EXPECT_EQ(host.lines, (std::vector<std::string>{"start", "10", "typed", "typed", "7", "4", "6"}));
}

// Scrolling counts whole lines (a field of one line breaks at newlines
// too): three lines in a box for two scroll by one at most, and scroll is
// kept within that.
TEST(ScriptTextField, ScrollCountsWholeLines) {
  swfwriter::MovieWriter m(stage(60, 40));
  Asm a;
  a.push({Item(32), Item(100), Item(0), Item(0), Item(1), Item("t"), Item(6)})
      .getVar("this")
      .push({Item("createTextField")})
      .op(engine::script::kCallMethod)
      .op(engine::script::kPop);
  setMember(a, "t", "text", Item("a\nb\nc"));
  for (const char* name : {"scroll", "bottomScroll", "maxscroll"}) traceMember(a, "t", name);
  setMember(a, "t", "scroll", Item(5));
  for (const char* name : {"scroll", "bottomScroll"}) traceMember(a, "t", name);
  m.tag(swfwriter::tag::DoAction, a.bytes());
  m.showFrame();
  TraceHost host;
  engine::Player player(&host);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  EXPECT_EQ(host.lines, (std::vector<std::string>{"1", "2", "2", "2", "3"}));
}
