/*
 * Assembles a one-frame movie whose script moves the focus between two clips, and compares the
 * trace output with an exact, ordered list. The helpers append bytecode to the caller's assembler;
 * nothing runs until the player loads the finished movie, so handlers and listener must be
 * assembled before the focus calls.
 */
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

// clip.handler = function (other) { trace(tag + other); }
Asm& tracingHandler(Asm& a, const char* clip, const char* handler, const char* tag) {
  Asm body;
  // Adding to a string joins text, so a null arrives as "null" and a clip as its path, such as
  // "_level0.b".
  body.push({Item(tag)}).getVar("other").op(op::kAdd2).op(op::kTrace);
  return a.getVar(clip).push({Item(handler)}).defineFunction("", {"other"}, body).op(op::kSetMember);
}

// Leaves the call's result on the stack, so each caller has to trace or pop it.
Asm& setFocus(Asm& a, Item target) {
  return a.push({target, Item(1), Item("Selection")}).op(op::kGetVariable).push({Item("setFocus")}).op(op::kCallMethod);
}

}  // namespace

// Moving the focus tells the clip losing it, then the one taking it, then
// Selection's listeners; a clip takes it only when focusEnabled.
TEST(SelectionFocus, MovingTheFocusTellsBothClipsThenTheListeners) {
  swfwriter::MovieWriter m(stage(20, 20));
  Asm a;
  for (const char* name : {"a", "b"}) {
    // Arguments go on last first: depth, name, then their count. The depths differ because a
    // second clip at the same depth would replace the first.
    a.push({Item(name == std::string("a") ? 1 : 2), Item(name), Item(2), Item("createEmptyMovieClip")})
        .op(op::kCallFunction)
        .op(op::kPop);
    tracingHandler(a, name, "onKillFocus", (std::string(name) + " loses to ").c_str());
    tracingHandler(a, name, "onSetFocus", (std::string(name) + " takes from ").c_str());
  }
  // Selection.addListener({onSetFocus: function (from, to) { trace(from + " -> " + to) }})
  Asm listener;
  listener.getVar("from").push({Item(" -> ")}).op(op::kAdd2).getVar("to").op(op::kAdd2).op(op::kTrace);
  // The object built here stays on the stack as addListener's one argument, hence the count of 1
  // pushed after it.
  a.push({Item("onSetFocus")})
      .defineFunction("", {"from", "to"}, listener)
      .push({Item(1)})
      .op(op::kInitObject)
      .push({Item(1), Item("Selection")})
      .op(op::kGetVariable)
      .push({Item("addListener")})
      .op(op::kCallMethod)
      .op(op::kPop);
  setFocus(a, Item("a")).op(op::kTrace);  // a is not focusEnabled
  a.getVar("a").push({Item("focusEnabled"), Item(true)}).op(op::kSetMember);
  a.getVar("b").push({Item("focusEnabled"), Item(true)}).op(op::kSetMember);
  setFocus(a, Item("a")).op(op::kPop);
  setFocus(a, Item("b")).op(op::kPop);
  // With null no clip takes the focus, so only b's onKillFocus and the listener trace.
  setFocus(a, Item::null()).op(op::kPop);
  a.push({Item(0), Item("Selection")}).op(op::kGetVariable).push({Item("getFocus")}).op(op::kCallMethod).op(op::kTrace);
  m.tag(kDoAction, code(a.op(op::kStop)));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  // Loading already runs the first frame's script; no advance is needed before the lines are
  // compared.
  ASSERT_TRUE(p.load(m.bytes()).ok());
  EXPECT_EQ(host.lines, (std::vector<std::string>{"false", "a takes from null", "null -> _level0.a",
                                                  "a loses to _level0.b", "b takes from _level0.a",
                                                  "_level0.a -> _level0.b", "b loses to null", "_level0.b -> null",
                                                  "null"}));
}
