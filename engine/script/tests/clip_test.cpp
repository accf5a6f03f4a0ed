/*
 * Runs short assembled scripts against a small clip tree and checks both what they trace and what
 * they do to the display objects behind them. A test chains opcodes on an Asm, hands it to run,
 * and compares the returned trace text, the fake host's log, urls or properties, or both. ClipRun
 * gives each test its own tree, while several runs inside one test share the same VM and host, so
 * variables and removals carry over from one script to the next.
 */
#include <gtest/gtest.h>

#include "engine/script/tests/script_fixture.h"

namespace engine::script::test {
namespace {

// _root with a child "a" that has a child "b".
struct ClipRun : ScriptRun {
  explicit ClipRun(int version = 7) : ScriptRun(version) {
    a = host.addClip(host.root(), "a", 10);
    b = host.addClip(a, "b", 5);
    // Labels belong to the host and not to one clip: on a, with ten frames, this leads to frame 4,
    // while on a one-frame clip it ends on frame 1.
    host.labels["intro"] = 4;
  }
  ClipId a, b;
};

TEST(Clips, SlashAndDotPathsReachTheSameVariable) {
  ClipRun s;
  Asm a;
  a.setVar("/a/b:x", 5);
  a.traceVar("_root.a.b.x").traceVar("/a/b:x").traceVar("a.b.x").traceVar("_level0.a.b:x");
  EXPECT_EQ(s.run(a), "5\n5\n5\n5\n");
  Asm fromB;
  fromB.traceVar("x").traceVar("../b:x").traceVar("_parent._name").traceVar("/:a._name");
  EXPECT_EQ(s.run(fromB, s.b), "5\n5\na\na\n");  // "/:a" is _root then a: runs of ':' are skipped
}

TEST(Clips, TargetPathsAndTypes) {
  ClipRun s;
  Asm a;
  a.getVar("a.b").op(kTargetPath).op(kTrace);
  a.traceVar("a.b._target").traceVar("_target");
  a.getVar("a").op(kTrace).getVar("a").op(kTypeOf).op(kTrace);
  // A plain string is not a clip reference, even when it names an existing clip, so this traces
  // undefined.
  a.push({"a"}).op(kTargetPath).op(kTrace);
  EXPECT_EQ(s.run(a), "_level0.a.b\n/a/b\n/\n_level0.a\nmovieclip\nundefined\n");
}

TEST(Clips, NumberedPropertiesGoToTheDisplayObject) {
  ClipRun s;
  Asm a;
  a.push({"/a", 0, 50}).op(kSetProperty);               // _x
  a.push({"a", 7, false}).op(kSetProperty);             // _visible
  a.push({"a", 13}).op(kGetProperty).op(kTrace);        // _name
  a.push({"a", 4}).op(kGetProperty).op(kTrace);         // _currentframe
  a.push({"a", 99}).op(kGetProperty).op(kTrace);        // not a property
  a.getVar("a").push({"_X"}).op(kGetMember).op(kTrace);  // names of properties ignore case
  a.push({"nowhere", 0}).op(kGetProperty).op(kTrace);
  EXPECT_EQ(s.run(a), "a\n1\nundefined\n50\nundefined\n");
  EXPECT_EQ(s.host.clip(s.a).props[0], 50);
  EXPECT_EQ(s.host.clip(s.a).props[7], 0);
}

TEST(Clips, TimelineActionsFollowTheTarget) {
  ClipRun s;
  Asm a;
  a.setTarget("/a/b").op(kStop).setTarget("").op(kPlay);
  a.push({"a"}).op(kSetTarget2).op(kNextFrame).setTarget("");
  a.push({"a:intro"}).gotoFrame2(true);
  // The target is _root again, and its single frame makes this and both jumps below end on frame 1
  // in the log.
  a.push({3}).gotoFrame2(false);
  a.gotoFrame(1).gotoLabel("intro");
  // An unknown target must leave stop without effect: falling back to _root would add a stop entry
  // to the log.
  a.setTarget("missing").op(kStop).setTarget("");
  EXPECT_EQ(s.run(a), "");
  EXPECT_EQ(s.host.log, (std::vector<std::string>{"stop /a/b", "play /", "goto /a 2 stop", "goto /a 4 play",
                                                  "goto / 1 stop", "goto / 1 stop", "goto / 1 stop"}));
}

TEST(Clips, MovieClipMethods) {
  ClipRun s;
  Asm a;
  a.callMethod("a", "gotoAndStop", {"intro"}).op(kPop);
  // No label is called 2, so the numeric string must end up as a frame number.
  a.callMethod("a", "gotoAndPlay", {"2"}).op(kPop);
  a.callMethod("a", "duplicateMovieClip", {"a2", 5}).op(kTargetPath).op(kTrace);
  a.callMethod("a2", "removeMovieClip", {}).op(kPop);
  a.callMethod("a", "startDrag", {true, 1, 2, 3, 4}).op(kPop);
  a.callMethod("a", "lineTo", {10, 20}).op(kPop);
  a.traceVar("a2");
  EXPECT_EQ(s.run(a), "_level0.a2\nundefined\n");
  EXPECT_EQ(s.host.log, (std::vector<std::string>{"goto /a 4 stop", "goto /a 2 play", "duplicate /a as /a2",
                                                  "remove /a2", "startDrag /a center 1,2,3,4", "draw /a 5 10 20"}));
}

TEST(Clips, UrlsReachTheHostUntouched) {
  ClipRun s;
  Asm a;
  a.getUrl("FSCommand:quit", "now");
  a.push({"fscommand:Show", "arg"}).getUrl2(0x00);
  a.push({"http://example.com/", "_blank"}).getUrl2(0x02);
  s.run(a);
  ASSERT_EQ(s.host.urls.size(), 3u);
  EXPECT_EQ(s.host.urls[0].url, "FSCommand:quit");
  EXPECT_EQ(s.host.urls[0].target, "now");
  EXPECT_EQ(s.host.urls[1].url, "fscommand:Show");
  EXPECT_EQ(s.host.urls[2].method, UrlMethod::Post);
}

TEST(Clips, VariablesLiveOnTheClipAcrossRuns) {
  ClipRun s;
  Asm set;
  set.setVar("score", 3);
  s.run(set, s.a);
  Asm read;
  read.traceVar("a.score").traceVar("score");
  EXPECT_EQ(s.run(read), "3\nundefined\n");
  EXPECT_EQ(s.vm.clipObject(s.a), s.vm.clipObject(s.a));
}

TEST(Clips, EnumerationListsVariablesAndChildren) {
  ClipRun s;
  Asm a;
  a.setVar("a.v", 1);
  a.getVar("a").op(kEnumerate2);
  // Enumeration leaves a null below the names as end mark. The register keeps the name because the
  // comparison uses up the copy on the stack.
  a.label("next").storeRegister(0).push({Item::null()}).op(kEquals2).branchIf("done");
  a.push({Item::reg(0)}).op(kTrace).jump("next");
  a.label("done");
  EXPECT_EQ(s.run(a), "v\nb\n");
}

TEST(Clips, RemovedClipsReadAsUndefined) {
  ClipRun s;
  Asm keep;
  keep.push({"ref"}).getVar("a.b").op(kSetVariable);
  s.run(keep);
  // The host drops b behind the script's back, while ref on _root still holds it.
  s.host.remove(s.b);
  Asm a;
  a.getVar("ref").push({"_x"}).op(kGetMember).op(kTrace);
  a.getVar("ref").op(kTargetPath).op(kTrace);
  a.push({"ref"}).op(kSetTarget2).op(kStop);
  a.traceVar("a.b");
  EXPECT_EQ(s.run(a), "undefined\nundefined\nundefined\n");
}

TEST(Clips, CloneAndRemoveSpriteActions) {
  ClipRun s;
  Asm a;
  a.push({"a", "copy", 3}).op(kCloneSprite);
  a.push({"copy"}).op(kRemoveSprite);
  // Both flags are false, so the log shows neither the center mark nor edges.
  a.push({false, false, "a"}).op(kStartDrag).op(kEndDrag);
  s.run(a);
  EXPECT_EQ(s.host.log, (std::vector<std::string>{"duplicate /a as /copy", "remove /copy", "startDrag /a", "stopDrag"}));
}

}  // namespace
}  // namespace engine::script::test
