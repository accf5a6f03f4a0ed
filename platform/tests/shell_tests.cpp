/*
 * Exercises the shell helpers on live windows: a hooked text box, the keyboard hook, the z-order
 * of two forms, a clipped form and a tray icon. Where a test uses SendMessageW it can check the
 * result on the next line, because the call returns only after the window procedure has run. The
 * keyboard test goes through uidriver instead, which pumps messages so that the injected keys
 * arrive.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/form.h"
#include "platform/forms/text_box.h"
#include "platform/shell/keyboard_hook.h"
#include "platform/shell/tray_icon.h"
#include "platform/shell/window_helpers.h"
#include "platform/shell/window_hook.h"
#include "ui_driver.h"

using namespace platform;

TEST(WindowHook, TakesMessagesAndRestoresThePreviousProcedure) {
  forms::Form f({.caption = "hook", .at = {0, 0, 4000, 3000}});
  forms::TextBox t(f, {.at = {60, 60, 3000, 1500}});
  HWND w = t.handle();
  auto before = GetWindowLongPtrW(w, GWLP_WNDPROC);
  shell::WindowHook hook;
  int rightClicks = 0;
  // Set before attach, because from then on the window's messages come through this function.
  hook.onMessage = [&](UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_RBUTTONDOWN || m == WM_CONTEXTMENU) {
      ++rightClicks;
      return 0;  // the control never sees it
    }
    return hook.callPrevious(m, wp, lp);
  };
  ASSERT_TRUE(hook.attach(w));
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  SendMessageW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"经过"));
  EXPECT_EQ(rightClicks, 1);
  EXPECT_EQ(t.text(), "经过");  // everything else still reaches the control
  hook.detach();
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_WNDPROC), before);
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  EXPECT_EQ(rightClicks, 1);
  EXPECT_FALSE(hook.attach(nullptr));
}

// The hook reports each key-down once and passes every key on.
TEST(KeyboardHook, SeesKeyDownsAndNeverSwallows) {
  forms::Form f({.caption = "keys", .at = {0, 0, 4000, 3000}});
  forms::TextBox t(f, {.at = {60, 60, 3000, 400}});
  f.show();
  shell::KeyboardHook hook;
  std::string seen;
  // Letter keys have virtual-key codes equal to their upper-case ASCII codes, so S is recorded as
  // 'S' although no Shift is held and the text box receives 's'. Control has no printable code and
  // is written as ^; in Ctrl+T the modifier goes down first, which gives ^T.
  hook.onKeyDown = [&](int vk) { seen += vk == VK_CONTROL ? '^' : static_cast<char>(vk); };
  ASSERT_TRUE(hook.install());
  shell::KeyboardHook second;
  EXPECT_FALSE(second.install());  // one hook per program
  uidriver::focus(f.handle(), t.handle());
  uidriver::press('S');
  uidriver::press('P');
  uidriver::press('T', {VK_CONTROL});
  EXPECT_EQ(seen, "SP^T");
  // Ctrl+T reached the hook but types no character.
  EXPECT_EQ(t.text(), "sp");
  hook.remove();
  uidriver::press('Q');
  EXPECT_EQ(seen, "SP^T");
  EXPECT_EQ(t.text(), "spq");
}

TEST(WindowOrder, TopMostAndBringToFront) {
  forms::Form a({.caption = "a", .at = {1500, 1500, 3000, 3000}});
  forms::Form b({.caption = "b", .at = {1500, 1500, 3000, 3000}});
  a.show();
  b.show();
  uidriver::pump(50);
  // Compared at the end to show that changing the z-order leaves the left edge and the width
  // alone.
  forms::Bounds before = a.bounds();
  shell::setTopMost(a.handle(), true);
  EXPECT_TRUE(shell::isTopMost(a.handle()));
  shell::setTopMost(a.handle(), false);
  EXPECT_FALSE(shell::isTopMost(a.handle()));
  shell::bringToFront(a.handle());
  EXPECT_FALSE(shell::isTopMost(a.handle()));
  // a now lies above b: the first of the two in the z-order.
  HWND first = nullptr;
  // GetTopWindow(nullptr) starts at the highest top-level window and GW_HWNDNEXT steps downwards,
  // so the search stops at whichever form lies higher.
  for (HWND w = GetTopWindow(nullptr); w && !first; w = GetWindow(w, GW_HWNDNEXT))
    if (w == a.handle() || w == b.handle()) first = w;
  EXPECT_EQ(first, a.handle());
  forms::Bounds after = a.bounds();
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.width, before.width);
}

TEST(WindowShape, NoBorderFormShowsOnlyTheClientArea) {
  forms::Form f({.caption = "Marlowvane", .at = {1500, 1500, 4890, 3000},
                 .border = forms::BorderStyle::FixedDialog});
  static const forms::MenuItem menu[] = {{0, "popup1", "pop&up1"}};
  f.setMenu(menu);
  f.show();
  shell::makeNoBorderForm(f.handle());
  // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
  // SIMPLEREGION means that the copy is a single rectangle.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetWindowRgn(f.handle(), r), SIMPLEREGION);
  RECT box, client, win;
  GetRgnBox(r, &box);
  DeleteObject(r);
  GetClientRect(f.handle(), &client);
  GetWindowRect(f.handle(), &win);
  POINT origin{0, 0};
  ClientToScreen(f.handle(), &origin);
  // Region coordinates count from the window's own top-left corner. With the window at x = 100 and
  // its client area starting at x = 103 on the screen, box.left has to be 3.
  EXPECT_EQ(box.left, origin.x - win.left);
  EXPECT_EQ(box.top, origin.y - win.top);  // title bar and menu bar cut off
  EXPECT_EQ(box.right - box.left, client.right);
  EXPECT_EQ(box.bottom - box.top, client.bottom);
}

// Tray events arrive as the mouse message that happened over the icon.
TEST(TrayIcon, ReportsMouseMessages) {
  shell::TrayIcon tray;
  std::string events;
  tray.onEvent = [&](UINT m) { events += std::to_string(m) + " "; };
  tray.add(LoadIconW(nullptr, IDI_APPLICATION), "Marlowvane");
  ASSERT_TRUE(tray.shown());
  // Plays the part of the system's notification, with the mouse message in lParam; 514 and 517 are
  // WM_LBUTTONUP and WM_RBUTTONUP in decimal.
  SendMessageW(tray.window(), WM_APP + 1, 1, WM_LBUTTONUP);
  SendMessageW(tray.window(), WM_APP + 1, 1, WM_RBUTTONUP);
  EXPECT_EQ(events, "514 517 ");
  tray.remove();
  EXPECT_FALSE(tray.shown());
}
