/*
 * Checks the playback window's geometry and message handling: which edge a mouse position falls
 * on, how wheel and hand sizing limit a size, where the frame lines and the Flash control are
 * placed, and which mouse messages a hook on the control takes or shares. The edge and sizing
 * tests call plain functions. The others use the Window fixture, which puts a real form and
 * control on the screen, so they need a desktop where windows can be shown and the cursor moved.
 */
#include <gtest/gtest.h>

#include "platform/flash/shockwave_flash.h"
#include "platform/forms/form.h"
#include "platform/forms/message_loop.h"
#include "platform/playback/edges.h"
#include "platform/playback/flash_window.h"
#include "platform/playback/frame_lines.h"
#include "platform/playback/window_sizing.h"

namespace {

using namespace platform;
using namespace platform::playback;

TEST(Edges, NearestEdgeWithCornersFirst) {
  // A RECT lists left, top, right, bottom, so this window is 300 by 200 pixels, from (100, 100) to
  // (400, 300).
  const RECT w{100, 100, 400, 300};
  struct Case {
    POINT mouse;
    Edge edge;
  } cases[] = {
      {{102, 102}, Edge::LeftUp},   {{398, 298}, Edge::RightDown}, {{398, 102}, Edge::RightUp},
      {{102, 298}, Edge::LeftDown}, {{102, 200}, Edge::Left},      {{398, 200}, Edge::Right},
      {{250, 102}, Edge::Up},       {{250, 298}, Edge::Down},      {{250, 200}, Edge::Move},
      // The band is 5 pixels: 105 is already outside it, 295 on the bottom side too.
      {{105, 105}, Edge::Move},     {{104, 200}, Edge::Left},      {{250, 295}, Edge::Move},
      {{250, 296}, Edge::Down},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.edge, edgeAt(w, c.mouse)) << c.mouse.x << "," << c.mouse.y;
}

TEST(Edges, TheBandGrowsWithTheDisplayScale) {
  const RECT w{100, 100, 400, 300};
  // At 192 dpi, twice the usual 96, the band is 10 pixels: 109 is 9 from the left edge and inside
  // it, 110 is outside. 391 and 291 are each 9 from the far edges.
  forms::setScreenDpi(192);
  EXPECT_EQ(Edge::Left, edgeAt(w, {109, 200}));
  EXPECT_EQ(Edge::Move, edgeAt(w, {110, 200}));
  EXPECT_EQ(Edge::RightDown, edgeAt(w, {391, 291}));
  // After 0 the band is narrow again, and the 109 that counted as Left above is now Move. Leaving
  // 192 set would shift the band that the other edge tests expect.
  forms::setScreenDpi(0);
  EXPECT_EQ(Edge::Move, edgeAt(w, {109, 200}));
}

TEST(Edges, NamesPointersAndSizeCodes) {
  EXPECT_STREQ("LeftUp", edgeName(Edge::LeftUp));
  EXPECT_STREQ("Move", edgeName(Edge::Move));
  EXPECT_EQ(IDC_SIZENWSE, edgeCursor(Edge::LeftUp));
  EXPECT_EQ(IDC_SIZENWSE, edgeCursor(Edge::RightDown));
  EXPECT_EQ(IDC_SIZENESW, edgeCursor(Edge::LeftDown));
  EXPECT_EQ(IDC_SIZEWE, edgeCursor(Edge::Right));
  EXPECT_EQ(IDC_SIZENS, edgeCursor(Edge::Up));
  EXPECT_EQ(nullptr, edgeCursor(Edge::Move));
  // The system's own sizing codes: WMSZ_LEFT ... WMSZ_BOTTOMRIGHT.
  EXPECT_EQ(WMSZ_TOPLEFT, static_cast<int>(Edge::LeftUp));
  EXPECT_EQ(WMSZ_BOTTOM, static_cast<int>(Edge::Down));
  EXPECT_EQ(WMSZ_BOTTOMRIGHT, static_cast<int>(Edge::RightDown));
}

TEST(WindowSizing, WheelGrowsInsideTheScreenAndShrinksOtherwise) {
  // With a step of 500 a window may grow while it is under 23500 by 17500. 23600 across or 17600
  // down breaks just one of the two limits, and one is enough to turn growing into shrinking.
  const Size screen{24000, 18000};
  struct Case {
    Size window;
    int delta;
    Size expected;
  } cases[] = {
      {{8370, 6120}, -120, {8870, 6620}},    // toward the user: grows
      {{8370, 6120}, 120, {7870, 5620}},     // away: shrinks
      {{23600, 6120}, -120, {23100, 5620}},  // within 500 of the screen width: shrinks instead
      {{8370, 17600}, -120, {7870, 17100}},
      {{700, 6000}, 120, {700, 6000}},       // not larger than 700 each way: stays
      {{701, 701}, 120, {201, 201}},
  };
  for (const Case& c : cases) {
    Size s = wheelResize(c.window, c.delta, screen);
    EXPECT_EQ(c.expected.width, s.width) << c.window.width << " " << c.delta;
    EXPECT_EQ(c.expected.height, s.height) << c.window.height << " " << c.delta;
  }
}

TEST(WindowSizing, HandSizingStopsAt200Twips) {
  // Each dimension is raised on its own: 30 becomes 200 while 5000 stays, and a negative height is
  // raised as well.
  Size s = atLeastMinimum({30, 5000});
  EXPECT_EQ(200, s.width);
  EXPECT_EQ(5000, s.height);
  s = atLeastMinimum({3000, -15});
  EXPECT_EQ(3000, s.width);
  EXPECT_EQ(200, s.height);
}

// A borderless form with a Flash control set in by 60 twips on each side: 8370 - 2 * 60 = 8250 and
// 6120 - 2 * 60 = 6000. The control is built on the form, so form has to stay declared before
// flash.
class Window : public ::testing::Test {
 protected:
  Window()
      : form({.caption = "frame", .at = {1500, 1500, 8370, 6120},
              .border = forms::BorderStyle::None, .showInTaskbar = false}),
        flash(form, {.at = {60, 60, 8250, 6000}}) {
    form.show();
    // Lets the messages that showing the form has queued run before a test looks at the windows.
    forms::doEvents();
  }
  forms::Form form;
  ShockwaveFlash flash;
};

TEST_F(Window, FrameLinesNestInTheMargin) {
  FrameLines lines(form, forms::rgb(0, 0, 128), forms::kWhite, forms::rgb(0, 0, 128));
  // The lines exist from construction on but stay hidden until draw gives them a place.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(lines.line(i).visible());
  lines.draw(8370, 6120);
  for (int i = 0; i < 3; ++i) {
    // The lines lie at 15, 30 and 45 twips, all short of the control at 60. For the last one the
    // width is 8370 - 90 = 8280.
    int at = 15 * (i + 1);
    auto b = lines.line(i).bounds();
    EXPECT_TRUE(lines.line(i).visible());
    EXPECT_EQ(at, b.left);
    EXPECT_EQ(at, b.top);
    EXPECT_EQ(8370 - 2 * at, b.width);
    EXPECT_EQ(6120 - 2 * at, b.height);
  }
}

TEST_F(Window, FitInsideLeavesTheMarginAndNeverGoesNegative) {
  fitInside(flash, 8370, 6120);
  EXPECT_EQ(60, flash.left());
  EXPECT_EQ(8250, flash.width());
  EXPECT_EQ(6000, flash.height());
  // 90 less two margins of 60 would be -30; the size is held at 0 instead.
  fitInside(flash, 90, 90);
  EXPECT_EQ(0, flash.width());
  EXPECT_EQ(0, flash.height());
}

TEST_F(Window, FindsTheControlsWindowByClass) {
  EXPECT_EQ(flash.handle(), findFlashWindow(form.handle()));
  forms::Form empty({.caption = "empty", .at = {}, .border = forms::BorderStyle::None});
  EXPECT_EQ(nullptr, findFlashWindow(empty.handle()));
}

TEST_F(Window, FindsTheControlsWindowUnderTheMouseOnlyStrictlyInside) {
  RECT r;
  GetWindowRect(flash.handle(), &r);
  // The function under test is given only a rectangle, so the mouse position has to come from the
  // real cursor, which the test moves.
  SetCursorPos(r.left + 20, r.top + 20);
  EXPECT_EQ(flash.handle(), atlWindowUnderMouse(r));
  SetCursorPos(r.left, r.top + 20);  // on the edge: not strictly inside
  EXPECT_EQ(nullptr, atlWindowUnderMouse(r));
}

TEST_F(Window, HookTakesRightButtonAndWheelAndSharesTheLeftPress) {
  // The control's handler and the hook's callbacks write to one list, so the order between them is
  // checked too.
  std::vector<std::string> seen;
  flash.onMouseDown = [&](const forms::Mouse& m) {
    seen.push_back(m.button == forms::kLeftButton ? "control left" : "control right");
  };
  FlashWindowHook hook;
  hook.onMenu = [&] { seen.push_back("menu"); };
  hook.onLeftPress = [&] { seen.push_back("player left"); };
  hook.onWheel = [&](int delta) {
    seen.push_back("wheel " + std::to_string(delta));
    return true;
  };
  ASSERT_TRUE(hook.attach(flash.handle()));
  HWND w = flash.handle();
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
  // Coordinates of -1, -1 mark a context menu asked for by the keyboard. It gives the second
  // "menu" in the expected list; the right press before it gave the first.
  SendMessageW(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w), MAKELPARAM(-1, -1));
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  // The wheel delta is the signed high word of wParam; the cast to WORD keeps the bits of -120.
  SendMessageW(w, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  // Reverses the order for the next press: "player left" now comes before "control left".
  hook.leftPressBeforeControl = true;
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  std::vector<std::string> expected{"menu",        "menu",         "control left",
                                    "player left", "wheel -120",   "player left",
                                    "control left"};
  EXPECT_EQ(expected, seen);

  // Once detached, the right press reaches the control again and onMenu is no longer called.
  hook.detach();
  seen.clear();
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
  SendMessageW(w, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(std::vector<std::string>{"control right"}, seen);
}

}  // namespace
