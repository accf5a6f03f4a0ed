#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// Records what a movie's scripts tell the host.
struct RecordingHost : engine::Host {
  std::vector<std::string> commands, traces;
  double nowMs() override { return 0; }
  void fsCommand(std::string_view command, std::string_view arguments) override {
    commands.push_back(std::string(command) + "|" + std::string(arguments));
  }
  void getUrl(std::string_view url, std::string_view target) override {
    commands.push_back("url " + std::string(url) + "|" + std::string(target));
  }
  void trace(std::string_view line) override { traces.emplace_back(line); }
};

// A sprite named "box" at depth 1 and the stage's origin, holding a red
// 10 x 10 square.
void placeRedBox(swfwriter::MovieWriter& m) {
  std::uint16_t box = rectangle(m, 0, 0, 10, 10, {255, 0, 0});
  swfwriter::SpriteWriter sprite;
  swfwriter::Placement part;
  part.character = box;
  sprite.place(part);
  sprite.showFrame();
  swfwriter::Placement p;
  p.character = swfwriter::defineSprite(m, sprite);
  p.name = "box";
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
}

swfwriter::ButtonPart part(std::uint8_t states, std::uint16_t character) {
  swfwriter::ButtonPart p;
  p.states = states;
  p.character = character;
  return p;
}

}  // namespace

// The classic ending: the last frame's stop() holds it, looping or not.
TEST(Script, StopOnTheLastFrameHoldsIt) {
  swfwriter::MovieWriter m(stage(20, 20));
  m.showFrame();
  m.showFrame();
  m.tag(kDoAction, code(Asm().op(op::kStop)));
  m.showFrame();
  engine::Player p;
  ASSERT_TRUE(p.load(m.bytes()).ok());
  for (int i = 0; i < 10; ++i) p.advance();
  EXPECT_EQ(p.currentFrame(), 2u);
  EXPECT_FALSE(p.playing());
  p.play();  // the user's play goes on: back to the first frame
  p.advance();
  EXPECT_EQ(p.currentFrame(), 0u);
}

// getURL("FSCommand:...") reaches the host as command and arguments, in any
// case; other URLs go to the host as URLs, but a movie for a level never
// opens a window.
TEST(Script, FsCommandAndUrlsReachTheHost) {
  swfwriter::MovieWriter m(stage(20, 20));
  m.tag(kDoAction, code(Asm()
                            .getUrl("FSCommand:fullscreen", "true")
                            .getUrl("fscommand:quit", "")
                            .getUrl("http://example.com/", "_blank")
                            .getUrl("part2.swf", "_level1")
                            .trace("after")));
  m.showFrame();
  RecordingHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  EXPECT_EQ(host.commands, (std::vector<std::string>{"fullscreen|true", "quit|", "url http://example.com/|_blank"}));
  EXPECT_EQ(host.traces, std::vector<std::string>{"after"});
  EXPECT_TRUE(p.quitRequested());
}

// An endless loop in a frame script is cut off: the frame ends and the
// movie plays on, its scripts stopped for good, as Flash Player did.
TEST(Script, EndlessLoopDoesNotHangThePlayer) {
  swfwriter::MovieWriter m(stage(20, 20));
  m.tag(kDoAction, code(Asm().label("top").jump("top")));
  m.showFrame();
  m.tag(kDoAction, code(Asm().trace("frame 2")));
  m.showFrame();
  RecordingHost host;
  engine::Player p(&host);
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.advance();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(p.currentFrame(), 1u);
  EXPECT_TRUE(host.traces.empty());
  EXPECT_LT(seconds, 20.0);
}

// Frame scripts see the display list: a sprite's name, its properties,
// and changes a script makes to it show in the frame drawn.
TEST(Script, ScriptsMoveClipsOnTheStage) {
  swfwriter::MovieWriter m(stage(40, 20));
  placeRedBox(m);
  m.tag(kDoAction, code(Asm().setVar("box._x", Item(25)).traceVar("box._x").traceVar("box._width")));
  m.showFrame();
  RecordingHost host;
  Screen s(m.bytes());
  engine::Player traced(&host);
  ASSERT_TRUE(traced.load(m.bytes()).ok());
  EXPECT_EQ(host.traces, (std::vector<std::string>{"25", "10"}));
  s.render();
  EXPECT_EQ(s.at(30, 5), argb(255, 0, 0));
  EXPECT_EQ(s.at(5, 5), argb(255, 255, 255));
}

// A button shows its over and down states as the mouse moves and presses,
// runs its release actions on a click over it, and not on a release
// outside; the pointer shows a hand over it.
TEST(Script, ButtonFollowsTheMouse) {
  swfwriter::MovieWriter m(stage(40, 40));
  std::uint16_t up = rectangle(m, 10, 10, 30, 30, {255, 0, 0});
  std::uint16_t over = rectangle(m, 10, 10, 30, 30, {0, 255, 0});
  std::uint16_t down = rectangle(m, 10, 10, 30, 30, {0, 0, 255});
  std::uint16_t button = swfwriter::defineButton2(
      m, {part(0x01, up), part(0x02, over), part(0x04, down), part(0x08, up)},
      {{0x0800, code(Asm().getUrl("FSCommand:clicked", "yes"))}});
  m.place(button, 1);
  m.showFrame();
  RecordingHost host;
  engine::Player p(&host);
  std::vector<std::uint8_t> file = m.bytes();
  ASSERT_TRUE(p.load(file).ok());
  // The player keeps what it needs: the file it was given may go.
  std::fill(file.begin(), file.end(), std::uint8_t{0});
  std::vector<std::uint32_t> pixels(40 * 40);
  engine::render::Surface surface{pixels.data(), 40, 40, 40};
  p.setViewSize(40, 40);
  auto colour = [&] {
    p.render(surface);
    return pixels[20 * 40 + 20];
  };
  EXPECT_EQ(colour(), argb(255, 0, 0));
  p.mouseMove(20, 20);
  EXPECT_TRUE(p.handCursor());
  EXPECT_EQ(colour(), argb(0, 255, 0));
  p.mouseDown();
  EXPECT_EQ(colour(), argb(0, 0, 255));
  p.mouseUp();
  EXPECT_EQ(colour(), argb(0, 255, 0));
  EXPECT_EQ(host.commands, std::vector<std::string>{"clicked|yes"});
  // Pressed over it, released outside: no click.
  p.mouseDown();
  p.mouseMove(2, 2);
  p.mouseUp();
  EXPECT_FALSE(p.handCursor());
  EXPECT_EQ(colour(), argb(255, 0, 0));
  EXPECT_EQ(host.commands.size(), 1u);
}

// The drawing API: a filled square with an outline, drawn by a frame
// script into an empty clip, shows on the stage; clear() takes it away.
TEST(Script, DrawingApiPaintsIntoTheClip) {
  swfwriter::MovieWriter m(stage(40, 40));
  Asm a;
  a.push({Item(1), Item("pad"), Item(2), Item("createEmptyMovieClip")}).op(op::kCallFunction).op(op::kPop);
  a.callMethod("pad", "lineStyle", {Item(2), Item(0x0000FF), Item(100)}).op(op::kPop);
  a.callMethod("pad", "beginFill", {Item(0xFF0000), Item(100)}).op(op::kPop);
  a.callMethod("pad", "moveTo", {Item(10), Item(10)}).op(op::kPop);
  for (auto [x, y] : {std::pair{30, 10}, {30, 30}, {10, 30}})
    a.callMethod("pad", "lineTo", {Item(x), Item(y)}).op(op::kPop);
  a.callMethod("pad", "endFill", {}).op(op::kPop);
  m.tag(kDoAction, code(a));
  m.showFrame();
  m.tag(kDoAction, code(Asm().callMethod("pad", "clear", {}).op(op::kPop).op(op::kStop)));
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  EXPECT_EQ(s.at(20, 20), argb(255, 0, 0));  // the fill
  EXPECT_EQ(s.at(20, 10), argb(0, 0, 255));  // on the outline
  EXPECT_EQ(s.at(5, 5), argb(255, 255, 255));
  s.player.advance();
  s.render();
  EXPECT_EQ(s.at(20, 20), argb(255, 255, 255));
}

// A loop that makes clips and looks names up among them grows each step's
// cost; the frame's time limit still cuts it off, and the movie plays on.
TEST(Script, LoopOverGrowingClipListEnds) {
  swfwriter::MovieWriter m(stage(20, 20));
  Asm a;
  a.push({Item(0)}).storeRegister(1).op(op::kPop);
  a.label("top");
  a.push({Item::reg(1), Item("x"), Item(2), Item("createEmptyMovieClip")}).op(op::kCallFunction).op(op::kPop);
  a.push({Item::reg(1)}).op(op::kIncrement).storeRegister(1).op(op::kPop);
  a.getVar("nothing").op(op::kPop);
  a.jump("top");
  m.tag(kDoAction, code(a));
  m.showFrame();
  m.showFrame();
  auto start = std::chrono::steady_clock::now();
  engine::Player p;
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.advance();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(p.currentFrame(), 1u);
  EXPECT_LT(seconds, 20.0);
}

// startDrag: the clip follows the mouse, by its origin when locked, kept
// inside the rectangle given.
TEST(Script, DraggedClipFollowsTheMouse) {
  swfwriter::MovieWriter m(stage(60, 40));
  placeRedBox(m);
  m.tag(kDoAction,
        code(Asm().callMethod("box", "startDrag", {Item(true), Item(0), Item(0), Item(40), Item(30)}).op(op::kPop)));
  m.showFrame();
  Screen s(m.bytes());
  s.player.mouseMove(20, 15);
  s.render();
  EXPECT_EQ(s.at(25, 20), argb(255, 0, 0));
  EXPECT_EQ(s.at(5, 5), argb(255, 255, 255));
  s.player.mouseMove(55, 38);  // outside the rectangle: held at its corner
  s.render();
  EXPECT_EQ(s.at(45, 35), argb(255, 0, 0));
  EXPECT_EQ(s.at(55, 38), argb(255, 255, 255));
}

// A frame script that calls its own frame (the Call action) ends at the
// call depth limit instead of overflowing the stack.
TEST(Script, FrameCallingItselfEnds) {
  swfwriter::MovieWriter m(stage(20, 20));
  m.tag(kDoAction, code(Asm().push({Item("1")}).action(op::kCall, {})));
  m.showFrame();
  m.showFrame();
  engine::Player p;
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.advance();
  EXPECT_EQ(p.currentFrame(), 1u);
}

// _focusrect: the movie's is a number that only numbers change (shown as a
// boolean from version 6); a clip's own, from version 6, is null until set
// and then a boolean by the usual conversion. Stage is there in every
// version, and its scaleMode native keeps the player's mode whatever it is
// called on.
TEST(Script, FocusRectAndStageByVersion) {
  struct Case {
    std::uint8_t version;
    const char* expected;
  };
  const Case cases[] = {
      {5, "1,,0,,0,,noBorder,200"},
      {6, "true,null,false,null,false,true,noBorder,200"},
  };
  for (const Case& c : cases) {
    swfwriter::MovieWriter::Header h = stage(200, 100);
    h.version = c.version;
    swfwriter::MovieWriter m(h);
    Asm a;
    a.push({Item(1), Item("m"), Item(2)}).getVar("this").push({Item("createEmptyMovieClip")});
    a.op(engine::script::kCallMethod).op(engine::script::kPop);
    auto show = [&a](bool first) {
      a.getVar("_focusrect");
      if (!first) a.op(engine::script::kAdd2);
      a.push({Item(",")}).op(engine::script::kAdd2);
      a.getVar("m").push({Item("_focusrect")}).op(engine::script::kGetMember).op(engine::script::kAdd2);
      a.push({Item(",")}).op(engine::script::kAdd2);
    };
    a.push({Item("out")});
    show(true);
    a.push({Item("_focusrect"), Item(0)}).op(engine::script::kSetVariable);
    a.push({Item("_focusrect"), Item("x")}).op(engine::script::kSetVariable);  // not a number: kept
    a.push({Item("_focusrect"), Item::undefined()}).op(engine::script::kSetVariable);
    show(false);
    a.getVar("m").push({Item("_focusrect"), Item(1)}).op(engine::script::kSetMember);
    a.getVar("_focusrect").op(engine::script::kAdd2).push({Item(",")}).op(engine::script::kAdd2);
    a.getVar("m").push({Item("_focusrect")}).op(engine::script::kGetMember).op(engine::script::kAdd2);
    a.push({Item(",")}).op(engine::script::kAdd2);
    // f = ASnative(666, 2); f("noborder")
    a.push({Item("f"), Item(2), Item(666), Item(2), Item("ASnative")}).op(engine::script::kCallFunction);
    a.op(engine::script::kSetVariable);
    a.push({Item("noborder"), Item(1), Item("f")}).op(engine::script::kCallFunction).op(engine::script::kPop);
    a.getVar("Stage").push({Item("scaleMode")}).op(engine::script::kGetMember).op(engine::script::kAdd2);
    a.push({Item(",")}).op(engine::script::kAdd2);
    a.getVar("Stage").push({Item("width")}).op(engine::script::kGetMember).op(engine::script::kAdd2);
    a.op(engine::script::kSetVariable).getVar("out").op(engine::script::kTrace);
    m.tag(swfwriter::tag::DoAction, a.bytes());
    m.showFrame();
    TraceHost host;
    engine::Player player(&host);
    ASSERT_TRUE(player.load(m.bytes()).ok());
    EXPECT_EQ(host.lines, std::vector<std::string>{c.expected}) << int(c.version);
  }
}
