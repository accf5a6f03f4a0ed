/*
 * Checks how forms turn twips into window pixels and back, and how they handle window state,
 * ownership, closing and events. Most tests create a form, change it through its own methods and
 * compare the result with what Win32 reports for its handle. The expected numbers in the plain
 * tests assume 15 twips a pixel. The DPI is a setting shared by the whole process, so the fixture
 * that doubles it also has to reset it.
 */
#include <gtest/gtest.h>

#include "platform/forms/font.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/text_box.h"
#include "platform/forms/units.h"
#include "ui_driver.h"

using namespace platform::forms;

// One pixel is 15 twips and halves round away from zero on both sides: 7 / 15 = 0.47 gives 0, 8 /
// 15 = 0.53 gives 1, and -8 gives -1 just as 8 gives 1.
TEST(Twips, RoundToTheNearestPixel) {
  struct Case {
    int twips, pixels;
  } cases[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {8370, 558}, {-30, -2}, {-8, -1}, {-7, 0}};
  for (const Case& c : cases) EXPECT_EQ(toPixels(c.twips), c.pixels) << c.twips;
}

// A 550 x 400 movie's window: 8370 x 6120 twips is 558 x 408 pixels.
TEST(FormGeometry, TwipsRoundTripThroughPixels) {
  Form f({.caption = "geometry", .at = {1500, 1200, 8370, 6120}, .border = BorderStyle::None});
  RECT r;
  GetWindowRect(f.handle(), &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 80);
  EXPECT_EQ(r.right - r.left, 558);
  EXPECT_EQ(r.bottom - r.top, 408);
  EXPECT_EQ(f.width(), 8370);
  EXPECT_EQ(f.height(), 6120);
  EXPECT_EQ(f.clientWidth(), 8370);  // no border: all of it is client area

  // Values between pixels come back as the nearest pixel's twips.
  f.setWidth(8377);
  EXPECT_EQ(f.width(), 8370);
  // 8378 / 15 = 558.53 rounds up to 559 pixels, read back as 8385; one twip less rounds down to
  // 558, or 8370.
  f.setWidth(8378);
  EXPECT_EQ(f.width(), 8385);
  f.setHeight(200);
  EXPECT_EQ(f.height(), 195);

  // Children are placed in the parent's client area.
  TextBox t(f, {.at = {60, 60, 8250, 6000}});
  // The form is only 195 twips high by now, yet the text box keeps its full 6000: a parent clips
  // its children and does not shrink them.
  EXPECT_EQ(t.left(), 60);
  EXPECT_EQ(t.top(), 60);
  EXPECT_EQ(t.width(), 8250);
  EXPECT_EQ(t.height(), 6000);
  Label l(f, {.at = {-30, 2310, 4980, 255}});
  RECT px = l.pixelRect();
  EXPECT_EQ(px.left, -2);
  EXPECT_EQ(px.top, 154);
  EXPECT_EQ(px.right - px.left, 332);
}

TEST(FormGeometry, BorderedFormHasASmallerClientArea) {
  Form f({.caption = "bordered", .at = {0, 0, 4890, 3000}, .border = BorderStyle::FixedDialog,
          .maxButton = false});
  EXPECT_EQ(f.width(), 4890);
  EXPECT_LT(f.clientWidth(), 4890);
  EXPECT_LT(f.clientHeight(), 3000 - 200);  // a title bar is more than 13 pixels
  EXPECT_FALSE(GetWindowLongW(f.handle(), GWL_STYLE) & WS_MAXIMIZEBOX);
}

TEST(FormGeometry, WindowStatesAndCentring) {
  Form f({.caption = "states", .at = {0, 0, 3000, 1500}});
  f.show();
  EXPECT_EQ(f.windowState(), WindowState::Normal);
  f.setWindowState(WindowState::Minimized);
  EXPECT_EQ(f.windowState(), WindowState::Minimized);
  f.setWindowState(WindowState::Normal);
  EXPECT_EQ(f.windowState(), WindowState::Normal);
  f.centerOnScreen();
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The screen size is turned into twips first: 1024 pixels are 15360, so the left edge belongs at
  // (15360 - 3000) / 2 = 6180. The tolerance of 15 is one pixel of rounding.
  EXPECT_NEAR(f.left(), (sw * 15 - 3000) / 2, 15);
  EXPECT_NEAR(f.top(), (sh * 15 - 1500) / 2, 15);
}

TEST(FormGeometry, TaskBarChoiceMakesAnOwnedWindow) {
  Form inBar({.caption = "in bar", .at = {0, 0, 3000, 1500}});
  Form notInBar({.caption = "not in bar", .at = {0, 0, 3000, 1500}, .showInTaskbar = false});
  EXPECT_EQ(GetWindow(inBar.handle(), GW_OWNER), nullptr);
  // Windows gives an owned window no taskbar button of its own, so being kept off the taskbar
  // shows up here as having an owner.
  EXPECT_NE(GetWindow(notInBar.handle(), GW_OWNER), nullptr);
  Form about({.caption = "关于Marlowvane", .at = {0, 0, 3000, 1500}, .showInTaskbar = false});
  about.show(inBar.handle());  // modeless, owned by the panel
  EXPECT_EQ(GetWindow(about.handle(), GW_OWNER), inBar.handle());
  EXPECT_TRUE(about.visible());
  wchar_t cls[64];
  GetClassNameW(notInBar.handle(), cls, 64);
  EXPECT_STREQ(cls, L"FormWindowClass");
}

// Programs find each other's windows by the shared class and a title.
TEST(FormGeometry, OtherProgramsFindAFormByClassAndTitle) {
  Form f({.caption = "Marlowvane", .at = {0, 0, 3000, 1500}});
  // The form is never shown: FindWindowW finds hidden top-level windows too. Another window with
  // the same class and title would make this ambiguous.
  EXPECT_EQ(FindWindowW(L"FormWindowClass", L"Marlowvane"), f.handle());
}

TEST(FormEvents, LoadRunsOnceAndResizeFollowsTheSize) {
  Form f({.caption = "events", .at = {0, 0, 3000, 1500}});
  int loads = 0, resizes = 0;
  f.onLoad = [&] { ++loads; };
  f.onResize = [&] { ++resizes; };
  f.show();
  f.hide();
  f.show();
  EXPECT_EQ(loads, 1);
  // Showing the form may raise resize events of its own, so only the growth after this point
  // counts.
  int before = resizes;
  f.setWidth(4500);
  EXPECT_GT(resizes, before);
}

TEST(FormEvents, UnloadCanBeCancelled) {
  Form f({.caption = "unload", .at = {0, 0, 3000, 1500}});
  bool keep = true;
  // The handler answers through the reference. keep is captured by reference as well, so the
  // second close sees the new value.
  f.onUnload = [&](bool& cancel) { cancel = keep; };
  f.show();
  f.close();
  EXPECT_TRUE(f.visible());
  keep = false;
  f.close();
  EXPECT_FALSE(f.visible());
}

// At 200% display scale twips per pixel is 7.5: a form grows as one piece,
// its geometry and its fonts together.
class DoubleScale : public ::testing::Test {
 protected:
  void SetUp() override { setScreenDpi(192); }
  // Without this reset the tests that run later in the process would still measure at 7.5 twips a
  // pixel.
  void TearDown() override { setScreenDpi(0); }
};

TEST_F(DoubleScale, TwipsRoundToTheNearestPixel) {
  struct Case {
    int twips, pixels;
  } cases[] = {{0, 0}, {3, 0}, {4, 1}, {8, 1}, {15, 2}, {8370, 1116}, {-30, -4}, {-4, -1}, {-3, 0}};
  for (const Case& c : cases) EXPECT_EQ(toPixels(c.twips), c.pixels) << c.twips;
  // Odd pixels fall between twips: they come back as the pixel they came from.
  for (int pixels : {1, 3, 557, -1, -7}) EXPECT_EQ(toPixels(toTwips(pixels)), pixels) << pixels;
}

TEST_F(DoubleScale, MovieWindowIsTwiceTheSize) {
  Form f({.caption = "geometry", .at = {1500, 1200, 8370, 6120}, .border = BorderStyle::None});
  RECT r;
  GetWindowRect(f.handle(), &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 160);
  EXPECT_EQ(r.right - r.left, 1116);
  EXPECT_EQ(r.bottom - r.top, 816);
  EXPECT_EQ(f.width(), 8370);
  EXPECT_EQ(f.height(), 6120);
  TextBox t(f, {.at = {60, 60, 8250, 6000}});
  RECT c;
  GetWindowRect(t.handle(), &c);
  EXPECT_EQ(c.left - r.left, 8);
  EXPECT_EQ(c.right - c.left, 1100);
  EXPECT_EQ(t.width(), 8250);
}

TEST_F(DoubleScale, FontsDoubleWithTheGeometry) {
  auto pixelHeight = [](int dpi) {
    setScreenDpi(dpi);
    LOGFONTW lf{};
    GetObjectW(fontHandle({.face = {}, .points = 9}), sizeof lf, &lf);
    return lf.lfHeight;
  };
  // A negative lfHeight asks for a character height without internal leading: 9 points at 96 DPI
  // are 9 * 96 / 72 = 12 pixels.
  EXPECT_EQ(pixelHeight(96), -12);
  EXPECT_EQ(pixelHeight(192), -24);

  // An auto-sized label's text keeps to its twips at either scale.
  auto labelSize = [](int dpi) {
    setScreenDpi(dpi);
    Form f({.caption = "font", .at = {0, 0, 6000, 3000}});
    Label l(f, {.at = {60, 60, 100, 100}, .caption = "文件名：movie.swf", .autoSize = true});
    return SIZE{l.width(), l.height()};
  };
  SIZE normal = labelSize(96), doubled = labelSize(192);
  // Glyph widths are whole pixels, so text does not scale exactly; 60 twips allow 4 pixels of
  // drift at 96 DPI.
  EXPECT_NEAR(doubled.cx, normal.cx, 60);
  EXPECT_NEAR(doubled.cy, normal.cy, 30);
}
