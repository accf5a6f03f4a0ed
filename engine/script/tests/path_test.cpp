#include <gtest/gtest.h>

#include <string>

#include "engine/script/tests/script_fixture.h"

namespace engine::script::test {
namespace {

// A chain of clips all named "a", five deep below _root; scripts run in the
// second, _level0.a.a.
struct ChainRun : ScriptRun {
  ChainRun() : ScriptRun(7) {
    ClipId c = host.root();
    for (int i = 0; i < 5; ++i) {
      c = host.addClip(c, "a");
      if (i == 1) here = c;
    }
  }
  ClipId here = kNoClip;
};

TEST(Paths, GetVariableReadsPathsAsFlashDoes) {
  struct Case {
    const char* name;
    const char* found;
  };
  const Case cases[] = {
      {"a", "_level0.a.a.a"},
      {"a.a", "_level0.a.a.a.a"},      // '.' and ':' both part path from variable
      {"a:a", "_level0.a.a.a.a"},
      {"a/a", "_level0.a.a.a.a"},      // a bare slash path names the clip
      {"a:a.a", "_level0.a.a.a.a.a"},  // the variable follows the last of ':' and '.'
      {"a.a:a", "_level0.a.a.a.a.a"},
      {"/a", "_level0.a"},
      {"/.a", "_level0.a"},            // path "/", variable "a"
      {"/a.", "undefined"},            // an empty variable name
      {"...a", "_level0.a.a"},         // path "..", variable "a"
      {"../a", "undefined"},           // path ".", variable "/a"
      {"..:a", "_level0.a.a"},
      {"../a.a", "_level0.a.a.a"},
      {":a.a", "_level0.a.a.a.a"},     // a run of ':' is skipped
      {"a::a", "_level0.a.a.a.a"},
      {"::a", "undefined"},            // ... but not at the end of the path
      {"a//a", "undefined"},           // other empty names lead nowhere
      {"a.a/.a", "_level0.a.a.a.a.a"}, // '.' separates until the first '/'
      {"a/a..a", "undefined"},         // ... and is part of the name "a." after it
      {"..:a..a", "undefined"},        // ... or after ".."
      {"a....a", "undefined"},         // ".." is the parent only after a separator
  };
  for (const Case& c : cases) {
    ChainRun s;
    Asm a;
    a.traceVar(c.name);
    EXPECT_EQ(s.run(a, s.here), std::string(c.found) + "\n") << c.name;
  }
}

TEST(Paths, ANameLongerThanFlashReadsGoesOnAsTheNextName) {
  ChainRun s;
  std::string name127(127, 'n');
  ClipId longName = s.host.addClip(s.host.root(), name127);
  s.host.addClip(longName, "x");
  Asm a;
  a.getVar("/" + name127 + "x").op(kTargetPath).op(kTrace);
  EXPECT_EQ(s.run(a), "_level0." + name127 + ".x\n");
}

TEST(Paths, AClipReferenceFindsTheClipAtItsPathAgain) {
  ScriptRun s(7);
  Asm a;
  a.push({"x", 1, "c", 2, "_root"}).op(kGetVariable).push({"createEmptyMovieClip"}).op(kCallMethod).op(kSetVariable);
  a.push({"y"}).getVar("x").op(kSetVariable);
  a.getVar("x").push({"v", 1}).op(kSetMember);
  a.callMethod("x", "removeMovieClip", {}).op(kPop);
  a.getVar("x").push({"v"}).op(kGetMember).op(kTrace);      // gone: no variables
  a.getVar("x").getVar("y").op(kEquals2).op(kTrace);        // two that find none are equal
  a.getVar("x").push({Item::undefined()}).op(kEquals2).op(kTrace);
  a.push({"z", 2, "c", 2, "_root"}).op(kGetVariable).push({"createEmptyMovieClip"}).op(kCallMethod).op(kSetVariable);
  a.getVar("z").push({"v", 2}).op(kSetMember);
  a.getVar("x").push({"v"}).op(kGetMember).op(kTrace);      // the new clip's
  a.getVar("x").getVar("z").op(kStrictEquals).op(kTrace);
  a.getVar("x").op(kTrace);
  EXPECT_EQ(s.run(a), "undefined\ntrue\nfalse\n2\ntrue\n_level0.c\n");
}

// setInterval(clip, "method"): the interval calls on the clip at the
// reference's path when it falls due, and on nothing while there is none.
TEST(Paths, AnIntervalOnAClipCallsTheClipAtItsPathThen) {
  ScriptRun s(7);
  Asm say;
  say.push({"this"}).op(kGetVariable).push({"tag"}).op(kGetMember).op(kTrace);
  Asm a;
  a.push({"x", 1, "c", 2, "_root"}).op(kGetVariable).push({"createEmptyMovieClip"}).op(kCallMethod).op(kSetVariable);
  a.getVar("x").push({"say"}).defineFunction("", {}, say).op(kSetMember);
  a.getVar("x").push({"tag", "old"}).op(kSetMember);
  a.push({100, "say"}).getVar("x").push({3, "setInterval"}).op(kCallFunction).op(kPop);
  s.run(a);
  s.vm.runIntervals(100);
  EXPECT_EQ(s.host.traces, std::vector<std::string>{"old"});
  Asm drop;
  drop.callMethod("x", "removeMovieClip", {}).op(kPop);
  s.run(drop);
  s.vm.runIntervals(200);
  EXPECT_TRUE(s.host.traces.empty());
  Asm again;
  again.push({"y", 1, "c", 2, "_root"}).op(kGetVariable).push({"createEmptyMovieClip"}).op(kCallMethod).op(kSetVariable);
  again.getVar("y").push({"say"}).defineFunction("", {}, say).op(kSetMember);
  again.getVar("y").push({"tag", "new"}).op(kSetMember);
  s.run(again);
  s.vm.runIntervals(300);
  EXPECT_EQ(s.host.traces, std::vector<std::string>{"new"});
}

TEST(Paths, ARemovedTargetHandsVariablesBackToTheTimeline) {
  ScriptRun s(7);
  ClipId t = s.host.addClip(s.host.root(), "t");
  Asm a;
  a.setVar("v", "root");
  a.setTarget("t").setVar("v", "t").traceVar("v");
  a.callMethod("_root.t", "removeMovieClip", {}).op(kPop);
  a.traceVar("v").setTarget("");
  EXPECT_EQ(s.run(a), "t\nroot\n");
  EXPECT_FALSE(s.host.exists(t));
}

}  // namespace
}  // namespace engine::script::test
