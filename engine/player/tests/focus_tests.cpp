#include <gtest/gtest.h>

#include <string>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

// Selection.setFocus on a clip holding a red square at 10..30: whether the
// clip takes focus, and whether the yellow frame shows along the inside of
// its box, by the clip's focusEnabled and the clip's and movie's _focusrect.
TEST(Focus, SetFocusAndTheFocusFrame) {
  const std::uint32_t red = argb(255, 0, 0), yellow = argb(255, 255, 0);
  struct Case {
    const char* what;
    bool focusEnabled;
    const char* clipRect;  // the clip's _focusrect, or null to leave it
    int movieRect;         // the movie's _focusrect, or -1 to leave it
    std::uint32_t edge;    // inside the box's edge
  } cases[] = {
      {"focusable", true, nullptr, -1, yellow},
      {"not focusable", false, nullptr, -1, red},
      {"clip hides its frame", true, "false", -1, red},
      {"movie hides frames", true, nullptr, 0, red},
      {"clip shows its own frame", true, "true", 0, yellow},
  };
  for (const Case& c : cases) {
    swfwriter::MovieWriter::Header h = stage(40, 40);
    h.version = 6;
    swfwriter::MovieWriter m(h);
    Asm a;
    a.push({Item(1), Item("a"), Item(2), Item("createEmptyMovieClip")}).op(op::kCallFunction).op(op::kPop);
    a.callMethod("a", "beginFill", {Item(0xFF0000)}).op(op::kPop);
    a.callMethod("a", "moveTo", {Item(10), Item(10)}).op(op::kPop);
    for (auto [x, y] : {std::pair{30, 10}, {30, 30}, {10, 30}, {10, 10}})
      a.callMethod("a", "lineTo", {Item(x), Item(y)}).op(op::kPop);
    a.callMethod("a", "endFill", {}).op(op::kPop);
    if (c.focusEnabled) a.getVar("a").push({Item("focusEnabled"), Item(true)}).op(op::kSetMember);
    if (c.clipRect) a.getVar("a").push({Item("_focusrect"), Item(std::string(c.clipRect) == "true")}).op(op::kSetMember);
    if (c.movieRect >= 0) a.setVar("_focusrect", Item(c.movieRect));
    a.getVar("a").push({Item(1), Item("Selection")}).op(op::kGetVariable);
    a.push({Item("setFocus")}).op(op::kCallMethod).op(op::kPop);
    m.tag(kDoAction, code(a));
    m.showFrame();
    Screen s(m.bytes());
    s.render();
    EXPECT_EQ(s.at(11, 20), c.edge) << c.what;
    EXPECT_EQ(s.at(20, 28), c.edge) << c.what;
    EXPECT_EQ(s.at(20, 20), red) << c.what;
    EXPECT_EQ(s.at(5, 5), argb(255, 255, 255)) << c.what;
  }
}
