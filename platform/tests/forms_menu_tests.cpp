/*
 * Checks that a flat table of entries becomes real Win32 menus and that shortcuts, mnemonics and
 * popups run the right handlers. The first tests read the menus back by position, so they depend
 * on the order of the table. The later ones send keys to a shown and focused form and record which
 * handlers ran in a string.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/forms/form.h"
#include "platform/shell/window_helpers.h"
#include "ui_driver.h"

using namespace platform::forms;

// The first number is the nesting depth: an entry belongs to the nearest one above it that is a
// level lower. MLoop1 and pMplay at level 2 therefore go into Control, and about at level 1 is
// back in PlayPopup. Moving a row changes the positions the tests use.
static const MenuItem kPanelMenu[] = {
    {0, "popup1", "pop&up1"},
    {1, "MSearchFile", "SearchFile", "F3"},
    {1, "Open", "打开(&O)", "Ctrl+O"},
    {0, "ShowPlayList", "Show&PlayList"},
    {0, "PlaylistPopup", "PlaylistPopup", nullptr, kHidden},
    {1, "Mplay", "播放(&P)"},
    {1, "AddFolder", "添加目录(&B)...", "Ctrl+B"},
    {1, "F", "-"},
    {1, "DelAll", "删除全部(&A)"},
    {0, "PlayPopup", "popup", nullptr, kHidden},
    {1, "FullScreen", "全屏(&F)"},
    {1, "s7", "-"},
    {1, "Control", "控制"},
    {2, "MLoop1", "循环(&L)", nullptr, kChecked},
    {2, "pMplay", "播放(&S)"},
    {1, "about", "关于(&A)..."},
};

// Positions start at 0 and count separators. The buffer starts empty, so a position that does not
// exist gives an empty string.
static std::wstring itemText(HMENU m, int pos) {
  wchar_t buf[128] = L"";
  GetMenuStringW(m, static_cast<UINT>(pos), buf, 128, MF_BYPOSITION);
  return buf;
}

struct MenuForm : Form {
  MenuForm() : Form({.caption = "Marlowvane", .at = {1500, 1500, 6000, 4500}}) { setMenu(kPanelMenu); }
};

TEST(Menus, TableBuildsBarAndHiddenPopups) {
  MenuForm f;
  HMENU bar = GetMenu(f.handle());
  ASSERT_EQ(bar, f.menu()->bar());
  ASSERT_EQ(GetMenuItemCount(bar), 2);  // the hidden popups are not on the bar
  EXPECT_EQ(itemText(bar, 0), L"pop&up1");
  EXPECT_EQ(itemText(bar, 1), L"Show&PlayList");
  HMENU popup1 = GetSubMenu(bar, 0);
  EXPECT_EQ(itemText(popup1, 1), L"打开(&O)\tCtrl+O");
  HMENU play = f.menu("PlayPopup").submenu();
  // FullScreen, s7, Control and about; the two entries below Control count in its own submenu.
  ASSERT_EQ(GetMenuItemCount(play), 4);
  EXPECT_EQ(GetMenuState(play, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  HMENU control = GetSubMenu(play, 2);
  EXPECT_EQ(control, f.menu("Control").submenu());
  EXPECT_TRUE(GetMenuState(control, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(control, 1, MF_BYPOSITION) & MF_CHECKED);
}

TEST(Menus, StateChangesReachTheWin32Menus) {
  MenuForm f;
  HMENU play = f.menu("PlayPopup").submenu();
  // Both handles are fetched once and used to the end of the test. Hiding Control must therefore
  // only detach its submenu, not destroy it, since the same handle and its greyed entry are
  // expected back.
  HMENU control = f.menu("Control").submenu();
  f.menu("MLoop1").setChecked(false);
  f.menu("pMplay").setEnabled(false);
  EXPECT_FALSE(GetMenuState(control, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(control, 1, MF_BYPOSITION) & MF_GRAYED);
  f.menu("FullScreen").setCaption("返回(&R)");
  f.menu("FullScreen").setChecked(true);
  EXPECT_EQ(itemText(play, 0), L"返回(&R)");
  EXPECT_TRUE(GetMenuState(play, 0, MF_BYPOSITION) & MF_CHECKED);
  // A movie of two frames: the Control submenu and its separator go away...
  f.menu("s7").setVisible(false);
  f.menu("Control").setVisible(false);
  ASSERT_EQ(GetMenuItemCount(play), 2);
  EXPECT_EQ(itemText(play, 1), L"关于(&A)...");
  // ...and come back in their places, with their state.
  f.menu("s7").setVisible(true);
  f.menu("Control").setVisible(true);
  ASSERT_EQ(GetMenuItemCount(play), 4);
  EXPECT_EQ(GetSubMenu(play, 2), control);
  EXPECT_TRUE(GetMenuState(control, 1, MF_BYPOSITION) & MF_GRAYED);
  // Without a visible top-level entry the form has no menu bar.
  f.menu("popup1").setVisible(false);
  f.menu("ShowPlayList").setVisible(false);
  EXPECT_EQ(GetMenu(f.handle()), nullptr);
  f.menu("ShowPlayList").setVisible(true);
  EXPECT_EQ(GetMenu(f.handle()), f.menu()->bar());
  // An unknown name yields an entry with an empty name instead of a failure.
  EXPECT_EQ(f.menu("NoSuchEntry").name(), "");
}

TEST(Menus, ShortcutParsing) {
  struct Case {
    const char* text;
    UINT key;
    int shift;
  } cases[] = {{"Ctrl+O", 'O', kCtrlMask}, {"F3", VK_F3, 0}, {"F12", VK_F12, 0},
               {"Ctrl+Shift+S", 'S', kCtrlMask | kShiftMask}, {"Shift+Del", VK_DELETE, kShiftMask},
               {"ctrl+b", 'B', kCtrlMask}, {"F25", 0, 0}, {"Hyper+X", 0, 0}, {"Ctrl+", 0, 0}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a parser that accepts the text but leaves shift unset
    // is caught. For rejected text, where the key is 0, shift is not checked.
    int shift = -1;
    UINT key = parseShortcut(c.text, shift);
    EXPECT_EQ(key, c.key) << c.text;
    if (key) {
      EXPECT_EQ(shift, c.shift) << c.text;
    }
  }
}

// The panel's bar is cut off by its window region, yet its shortcuts and
// Alt mnemonics work, also those of entries in menus only ever popped up.
TEST(Menus, InvisibleBarKeepsShortcutsAndMnemonics) {
  MenuForm f;
  std::string ran;
  for (const char* name : {"MSearchFile", "Open", "ShowPlayList", "AddFolder", "DelAll"})
    f.menu(name).onClick = [&ran, name] { ran += std::string(name) + " "; };
  f.show();
  platform::shell::makeNoBorderForm(f.handle());
  uidriver::focus(f.handle(), f.handle());
  // Ctrl+B belongs to an entry of a hidden popup, and Alt+P reaches ShowPlayList through the &
  // before its P. The last row shows that O without Ctrl runs nothing.
  struct Case {
    UINT key;
    std::initializer_list<UINT> mods;
    const char* runs;
  } cases[] = {{'O', {VK_CONTROL}, "Open "}, {VK_F3, {}, "MSearchFile "},
               {'B', {VK_CONTROL}, "AddFolder "}, {'P', {VK_MENU}, "ShowPlayList "},
               {'O', {}, ""}};
  for (const Case& c : cases) {
    ran.clear();
    uidriver::press(c.key, c.mods);
    EXPECT_EQ(ran, c.runs) << c.key;
  }
  f.menu("Open").setEnabled(false);
  ran.clear();
  uidriver::press('O', {VK_CONTROL});
  EXPECT_EQ(ran, "");
}

TEST(Menus, PopupOpensAtTheMouseAndRunsTheChoice) {
  MenuForm f;
  f.show();
  std::string ran;
  f.menu("Mplay").onClick = [&] { ran += "Mplay "; };
  f.menu("AddFolder").onClick = [&] { ran += "AddFolder "; };
  SetCursorPos(700, 500);
  RECT shownAt{};
  // Set up before popupMenu, which does not return while the menu is open. The first Down selects
  // Mplay and the second AddFolder, which Return then runs; its handler must have finished by the
  // time popupMenu returns, as ran is read right after.
  uidriver::WhenShown menu(L"#32768", [&](HWND m) {
    GetWindowRect(m, &shownAt);
    uidriver::inject(VK_DOWN);
    uidriver::inject(VK_DOWN);
    uidriver::inject(VK_RETURN);
  });
  f.popupMenu("PlaylistPopup");
  EXPECT_TRUE(menu.done());
  EXPECT_NEAR(shownAt.left, 700, 2);
  EXPECT_NEAR(shownAt.top, 500, 2);
  EXPECT_EQ(ran, "AddFolder ");
}
