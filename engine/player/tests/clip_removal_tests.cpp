#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"

using engine::script::test::Asm;
namespace op = engine::script;

namespace {

}  // namespace

// removeMovieClip on a clip with something inside that waits for an unload
// event: the clip stays, parked below the script depths and found by its
// name, until the events have run; what inside it waits for nothing goes at
// once. Any onUnload value waits, a function or not.
TEST(ClipRemoval, AClipWaitingForUnloadEventsIsParkedAndSheds) {
  swfwriter::MovieWriter m(stage(20, 20));
  Asm a;
  a.push({0, "a", 2, "createEmptyMovieClip"}).op(op::kCallFunction).op(op::kPop);
  a.callMethod("a", "createEmptyMovieClip", {"a", 0}).op(op::kPop);
  a.callMethod("a", "createEmptyMovieClip", {"b", 1}).op(op::kPop);
  a.getVar("a.b").push({"onUnload", 42}).op(op::kSetMember);
  a.callMethod("a", "removeMovieClip", {}).op(op::kPop);
  a.callMethod("a", "getDepth", {}).op(op::kTrace);
  a.getVar("a.a").op(op::kTypeOf).op(op::kTrace);
  a.getVar("a.b").op(op::kTrace);
  m.tag(kDoAction, code(a));
  m.showFrame();
  m.tag(kDoAction, code(Asm().getVar("a").op(op::kTypeOf).op(op::kTrace)));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.advance();
  EXPECT_EQ(host.lines, (std::vector<std::string>{"-32769", "undefined", "_level0.a.b", "undefined"}));
}

// unloadMovie (a load of no file) completes at the end of the next frame:
// the clip is then a new, empty one of the same name and place, which old
// references to it find.
TEST(ClipRemoval, UnloadMovieReplacesTheClipAtTheEndOfTheNextFrame) {
  swfwriter::MovieWriter m(stage(20, 20));
  Asm first;
  first.push({"x", 1, "a", 2, "createEmptyMovieClip"}).op(op::kCallFunction).op(op::kSetVariable);
  first.getVar("x").push({"v", 42}).op(op::kSetMember);
  first.callMethod("x", "createEmptyMovieClip", {"c", 0}).op(op::kPop);
  first.push({"", "a"}).getUrl2(0x40);
  Asm look;
  look.traceVar("a.v").getVar("a.c").op(op::kTypeOf).op(op::kTrace);
  look.getVar("x").getVar("a").op(op::kEquals2).op(op::kTrace);
  m.tag(kDoAction, code(first));
  m.showFrame();
  m.tag(kDoAction, code(look));
  m.showFrame();
  m.tag(kDoAction, code(look));
  m.showFrame();
  m.tag(kDoAction, code(Asm().op(op::kStop)));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.advance();
  p.advance();
  EXPECT_EQ(host.lines, (std::vector<std::string>{"42", "movieclip", "true", "undefined", "undefined", "true"}));
}
