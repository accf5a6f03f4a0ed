/*
 * Exercises the form and control classes on real windows, from captions, fonts and keys to lists,
 * labels, timers, modal dialogs, folder lists and images. Each test builds its own form; input
 * comes from uidriver, from window messages sent directly or from calls on the control, and the
 * results are read from the handlers' records, the controls and Windows itself. Controls are
 * placed in twips while messages carry pixels, so many expected numbers are conversions at 15
 * twips to a pixel, which holds at 96 dpi.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/folder_lists.h"
#include "platform/forms/frame.h"
#include "platform/forms/image.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/text_box.h"
#include "platform/forms/picture.h"
#include "platform/forms/timer.h"
#include "platform/text/wide.h"
#include "ui_driver.h"

using namespace platform::forms;
using uidriver::pump;

// Asks the window for the font it draws with, so a test sees what Windows was given and not what
// the control remembers. If the window names no font, the record stays zeroed.
static LOGFONTW fontOf(HWND w) {
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  return lf;
}

TEST(Captions, ChineseTextReachesTheWindows) {
  Form f({.caption = "Marlowvane播放区—《天空》", .at = {0, 0, 6000, 4000}});
  CommandButton b(f, {.at = {120, 120, 1200, 400}, .caption = "搜索(&S)"});
  TextBox t(f, {.at = {120, 600, 3000, 300}, .text = "源文件夹"});
  // The text is compared both as the wide string Windows holds and as the narrow one the control
  // returns, so the conversion is checked in both directions.
  EXPECT_EQ(uidriver::windowText(f.handle()), L"Marlowvane播放区—《天空》");
  EXPECT_EQ(f.caption(), "Marlowvane播放区—《天空》");
  EXPECT_EQ(uidriver::windowText(b.handle()), L"搜索(&S)");
  EXPECT_EQ(t.text(), "源文件夹");
  t.setText("目标文件夹");
  EXPECT_EQ(uidriver::windowText(t.handle()), L"目标文件夹");
}

TEST(Captions, FontsByChineseFaceSizeAndWeight) {
  Form f({.caption = "fonts", .at = {0, 0, 6000, 4000}});
  // Names no font and so shows the default, which the checks below fix as 宋体 in normal weight and
  // as high as 9 points.
  ListBox plain(f, {.at = {0, 0, 2000, 1000}});
  ListBox bold(f, {.at = {0, 0, 2000, 1000}, .font = {"黑体", 9, true}});
  ListBox large(f, {.at = {0, 0, 2000, 1000}, .font = {"宋体", 15, true}});
  LOGFONTW p = fontOf(plain.handle()), b = fontOf(bold.handle()), l = fontOf(large.handle());
  EXPECT_STREQ(p.lfFaceName, L"宋体");
  EXPECT_EQ(p.lfWeight, FW_NORMAL);
  EXPECT_STREQ(b.lfFaceName, L"黑体");
  EXPECT_EQ(b.lfWeight, FW_BOLD);
  EXPECT_EQ(b.lfHeight, p.lfHeight);
  EXPECT_LT(l.lfHeight, p.lfHeight);  // negative: character height, 15 points is larger
}

// An auto-sized label follows its caption: twice the text is twice as wide.
TEST(Captions, AutoSizedLabelFollowsChineseCaption) {
  Form f({.caption = "autosize", .at = {0, 0, 6000, 4000}});
  Label l(f, {.at = {90, 2010, 0, 0}, .caption = "播放列表", .autoSize = true});
  // The label was given a width and height of 0, so both sizes must come from the caption.
  int one = l.width();
  EXPECT_GT(one, 4 * 8 * 15);  // four wide characters of at least 8 pixels
  l.setCaption("播放列表播放列表");
  // 30 twips are two pixels, room for a text width that does not double exactly.
  EXPECT_NEAR(l.width(), 2 * one, 30);
  EXPECT_GT(l.height(), 150);
  EXPECT_EQ(l.left(), 90);
}

// A dialog for the key and modal tests, with a single-line box, a multi-line box, a plain button,
// and the default and cancel buttons. The controls are members built on *this: the Form base
// exists before them and is destroyed after them.
struct DialogForm : Form {
  DialogForm() : Form({.caption = "对话框", .at = {3000, 3000, 5000, 3000}, .border = BorderStyle::FixedDialog}) {}
  TextBox Text1{*this, {.at = {120, 120, 3000, 300}, .name = "Text1"}};
  TextBox Notes{*this, {.at = {120, 500, 3000, 900}, .multiLine = true}};
  CommandButton Other{*this, {.at = {120, 1500, 1000, 400}, .caption = "其他"}};
  CommandButton OK{*this, {.at = {1300, 1500, 1000, 400}, .caption = "确定", .isDefault = true}};
  CommandButton Cancel{*this, {.at = {2500, 1500, 1000, 400}, .caption = "取消", .isCancel = true}};
};

TEST(Keys, EnterAndEscClickTheDefaultAndCancelButtons) {
  DialogForm d;
  std::string clicked;
  d.OK.onClick = [&] { clicked += "ok "; };
  d.Cancel.onClick = [&] { clicked += "cancel "; };
  d.Other.onClick = [&] { clicked += "other "; };
  d.show();
  struct Case {
    HWND focus;
    UINT key;
    const char* clicks;
  } cases[] = {
      {d.Text1.handle(), VK_RETURN, "ok "},
      {d.Text1.handle(), VK_ESCAPE, "cancel "},
      {d.Other.handle(), VK_RETURN, "other "},  // Enter on a focused button clicks it
      {d.Notes.handle(), VK_RETURN, ""},         // a multi-line box takes its new line
      {d.Notes.handle(), VK_ESCAPE, "cancel "},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty record and sets its own focus, so a click from the case
    // before cannot count.
    clicked.clear();
    uidriver::focus(d.handle(), c.focus);
    uidriver::press(c.key);
    EXPECT_EQ(clicked, c.clicks) << c.key;
  }
  // The one Enter pressed in Notes left its line break; the Escape after it added nothing.
  EXPECT_EQ(d.Notes.text(), "\r\n");
  // A disabled default button takes no Enter.
  d.OK.setEnabled(false);
  clicked.clear();
  uidriver::focus(d.handle(), d.Text1.handle());
  uidriver::press(VK_RETURN);
  EXPECT_EQ(clicked, "");
}

TEST(Keys, KeyFilterChangesAndSwallowsCharacters) {
  Form f({.caption = "filter", .at = {0, 0, 5000, 3000}});
  TextBox digits(f, {.at = {120, 120, 3000, 300}, .maxLength = 4});
  // The filter gets the character by reference, and what it leaves in ch is what the box takes. A
  // small letter lies 32 above its capital: 'a' is 97 and becomes 65, 'A'. Digits pass unchanged.
  digits.onKeyPress = [](int& ch) {
    if (ch >= 'a' && ch <= 'z') ch -= 32;  // upper case
    else if (ch == '-') ch = 0;            // refused
  };
  f.show();
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"ab-1", "AB1"}, {"x-y-z", "XYZ"}, {"123456", "1234"}, {"--", ""}};
  // "ab-1" loses its dash and shows AB1. "123456" passes the filter whole, and the maxLength of 4
  // cuts it to 1234.
  for (const Case& c : cases) {
    digits.setText("");
    uidriver::focus(f.handle(), digits.handle());
    // Posted characters wait in the queue until pump runs the message loop, so the text can only
    // be checked after it.
    for (const char* p = c.typed; *p; ++p) PostMessageW(digits.handle(), WM_CHAR, static_cast<WPARAM>(*p), 1);
    pump(50);
    EXPECT_EQ(digits.text(), c.shown) << c.typed;
  }
}

// The key handling of the programs asks which named control has the focus,
// also when it is the edit box inside an editable combo box.
TEST(Keys, FocusedControlIsKnownByName) {
  Form f({.caption = "names", .at = {0, 0, 5000, 3000}});
  TextBox speed(f, {.at = {120, 120, 2000, 300}, .name = "TextSpeed"});
  ComboBox addr(f, {.at = {120, 600, 3000, 300}, .name = "ComboAddr"});
  f.show();
  uidriver::focus(f.handle(), speed.handle());
  EXPECT_STREQ(Control::focusedName(), "TextSpeed");
  // An editable combo box keeps its edit box as a child window, and that child is what takes the
  // keyboard focus.
  uidriver::focus(f.handle(), GetWindow(addr.handle(), GW_CHILD));
  EXPECT_STREQ(Control::focusedName(), "ComboAddr");
  int typed = 0;
  addr.onKeyPress = [&](int& ch) { typed = ch; };
  // press gives a key, not a character: the K key without Shift reaches onKeyPress as a small k.
  uidriver::press('K');
  EXPECT_EQ(typed, 'k');
  // Tab moves on; a label's mnemonic brings the focus back to its control.
  Label label1(f, {.at = {120, 1200, 1000, 240}, .caption = "地址(&D)："});
  // The D after the & is the mnemonic, and focusTarget says which control Alt+D leads to.
  label1.focusTarget = &addr;
  uidriver::focus(f.handle(), speed.handle());
  uidriver::press(VK_TAB);
  EXPECT_STREQ(Control::focusedName(), "ComboAddr");
  // Only two controls here stop the Tab key, so the second Tab comes round to the first again; the
  // label is passed over.
  uidriver::press(VK_TAB);
  EXPECT_STREQ(Control::focusedName(), "TextSpeed");
  // VK_MENU is the Alt key. The focus stands on TextSpeed at this point, so the change of name
  // shows that the mnemonic moved it.
  uidriver::press('D', {VK_MENU});
  EXPECT_STREQ(Control::focusedName(), "ComboAddr");
}

TEST(Keys, KeyPreviewSeesKeysBeforeTheControl) {
  Form f({.caption = "preview", .at = {0, 0, 5000, 3000}, .keyPreview = true});
  TextBox t(f, {.at = {120, 120, 2000, 300}});
  std::string seen;
  // The key comes by reference, and setting it to 0 keeps it from the control: both keys are
  // recorded, but only the A arrives, as a small a.
  f.onKeyDown = [&](int& key, int) {
    seen += static_cast<char>(key);
    if (key == 'Q') key = 0;
  };
  f.show();
  uidriver::focus(f.handle(), t.handle());
  uidriver::press('A');
  uidriver::press('Q');
  EXPECT_EQ(seen, "AQ");
  EXPECT_EQ(t.text(), "a");
}

// Two options sit directly on the form and two in a frame, and each pair starts with its first one
// checked. A choice in one pair must clear its neighbour and leave the other pair alone.
TEST(OptionButtons, EachContainerIsAGroup) {
  Form f({.caption = "options", .at = {0, 0, 6000, 4000}});
  OptionButton source(f, {.at = {120, 120, 2000, 300}, .caption = "源文件夹(&F)", .checked = true});
  OptionButton target(f, {.at = {120, 500, 2000, 300}, .caption = "目标文件夹(&O)"});
  Frame box(f, {.at = {2400, 120, 3000, 2000}, .caption = "质量"});
  OptionButton low(box, {.at = {120, 300, 2000, 300}, .caption = "低", .checked = true});
  OptionButton high(box, {.at = {120, 700, 2000, 300}, .caption = "高"});
  int clicks = 0;
  target.onClick = [&] { ++clicks; };
  f.show();
  target.click();
  EXPECT_TRUE(target.value());
  EXPECT_FALSE(source.value());
  EXPECT_TRUE(low.value());  // the frame's group is untouched
  EXPECT_EQ(clicks, 1);
  high.click();
  EXPECT_TRUE(high.value());
  EXPECT_FALSE(low.value());
  EXPECT_TRUE(target.value());
  // Alt and a mnemonic chooses an option too.
  uidriver::focus(f.handle(), f.handle());
  // F is the mnemonic of the source option, which lost its mark when target was clicked. Choosing
  // it again clears target.
  uidriver::press('F', {VK_MENU});
  EXPECT_TRUE(source.value());
  EXPECT_FALSE(target.value());
}

TEST(ListBoxes, ItemFromPointFindsTheEntryOrNone) {
  Form f({.caption = "list", .at = {0, 0, 6000, 5000}});
  ListBox list(f, {.at = {120, 120, 4000, 3000}});
  for (const char* s : {"[1]a.swf", "[2]b.swf", "[3]天空.swf"}) list.addItem(s);
  f.show();
  RECT r;
  // The height of a row depends on the font, so it is measured. Index 2 is the last entry, and its
  // bottom also tells where the empty part of the list begins.
  SendMessageW(list.handle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  int rowHeight = r.bottom - r.top;
  struct Case {
    int yPixels, index;
  } cases[] = {{rowHeight / 2, 0}, {rowHeight + rowHeight / 2, 1}, {(r.top + r.bottom) / 2, 2},
               {r.bottom + rowHeight, -1}};
  // itemFromPoint takes twips while the rectangle is in pixels, hence the factor 15. With rows 12
  // pixels high the cases would be 6, 18, 30 and 48: the middle of each row, then a point below
  // the last one.
  for (const Case& c : cases) EXPECT_EQ(list.itemFromPoint(300, c.yPixels * 15), c.index) << c.yPixels;
  EXPECT_EQ(list.item(2), "[3]天空.swf");
}

TEST(ListBoxes, ReplacingAnEntryKeepsSelectionAndOrder) {
  Form f({.caption = "list", .at = {0, 0, 6000, 5000}});
  ListBox list(f, {.at = {120, 120, 4000, 3000}});
  for (const char* s : {"[1]a.swf", "[3]c.swf"}) list.addItem(s);
  int clicks = 0;
  list.onClick = [&] { ++clicks; };
  list.select(1);
  list.setItem(1, "[2]c.swf");
  EXPECT_EQ(list.item(1), "[2]c.swf");
  EXPECT_EQ(list.selected(), 1);
  EXPECT_EQ(list.count(), 2);
  // The one click comes from select(1). Replacing the selected entry keeps it selected and reports
  // no second click.
  EXPECT_EQ(clicks, 1);
  // Taking out entry 0 moves the replaced entry up to its place.
  list.removeItem(0);
  EXPECT_EQ(list.item(0), "[2]c.swf");
}

TEST(ListBoxes, CheckBoxesToggleBySpaceAndByClick) {
  Form f({.caption = "checks", .at = {0, 0, 6000, 5000}});
  CheckListBox list(f, {.at = {120, 120, 4000, 3000}});
  for (const char* s : {"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"}) list.addItem(s);
  f.show();
  EXPECT_FALSE(list.checked(0));
  list.setChecked(2, true);
  EXPECT_TRUE(list.checked(2));
  list.select(0);
  uidriver::focus(f.handle(), list.handle());
  // Space toggles the selected entry, which is row 0 after the select above.
  uidriver::press(VK_SPACE);
  EXPECT_TRUE(list.checked(0));
  RECT r;
  SendMessageW(list.handle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // The low word is x and the high word y. 4 pixels from the left edge of the row falls on its
  // check box, while the later point, 10 from the right edge, is beyond it.
  LPARAM box = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
  SendMessageW(list.handle(), WM_LBUTTONDOWN, MK_LBUTTON, box);
  SendMessageW(list.handle(), WM_LBUTTONUP, 0, box);
  EXPECT_TRUE(list.checked(1));
  LPARAM text = MAKELPARAM(r.right - 10, (r.top + r.bottom) / 2);
  SendMessageW(list.handle(), WM_LBUTTONDOWN, MK_LBUTTON, text);
  SendMessageW(list.handle(), WM_LBUTTONUP, 0, text);
  EXPECT_TRUE(list.checked(1));  // a click on the text only selects
  // New text for an entry must not lose its check mark.
  list.setItem(1, "C:\\renamed.exe");
  EXPECT_TRUE(list.checked(1));
}

TEST(ComboBoxes, HistoryIsCaseSensitiveAndAChoiceShowsItsText) {
  Form f({.caption = "combo", .at = {0, 0, 6000, 5000}});
  ComboBox addr(f, {.at = {120, 120, 4000, 300}});
  addr.addItem("C:\\M\\a.swf");
  // The second argument is the position: 0 puts b.swf in front, so a.swf is found at 1.
  addr.addItem("C:\\M\\b.swf", 0);
  EXPECT_EQ(addr.find("C:\\M\\a.swf"), 1);
  // The combo box's own exact search, CB_FINDSTRINGEXACT, ignores case and would find this entry;
  // find has to tell the two apart.
  EXPECT_EQ(addr.find("c:\\m\\a.swf"), -1);
  std::string seen;
  addr.onClick = [&] { seen = addr.text(); };
  // CB_SETCURSEL changes the choice without telling the parent, so the test sends the
  // CBN_SELCHANGE that a user's choice would bring.
  SendMessageW(addr.handle(), CB_SETCURSEL, 1, 0);
  SendMessageW(f.handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(addr.handle()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(addr.handle()));
  EXPECT_EQ(seen, "C:\\M\\a.swf");
}

// The address box opens its list at every key and takes Enter itself.
TEST(ComboBoxes, KeyFilterSeesEnterWhileTheListIsOpen) {
  Form f({.caption = "address", .at = {0, 0, 6000, 5000}});
  ComboBox addr(f, {.at = {120, 120, 4000, 300}, .name = "ComboAddr"});
  addr.addItem("C:\\M\\a.swf");
  std::string opened;
  addr.onKeyPress = [&](int& ch) {
    addr.showDropDown(true);
    // Enter counts only when something has been typed; setting ch to 0 marks it as taken.
    if (ch == '\r' && !addr.text().empty()) {
      ch = 0;
      opened = addr.text();
    }
  };
  f.show();
  uidriver::focus(f.handle(), GetWindow(addr.handle(), GW_CHILD));
  for (UINT k : {'X', 'Y'}) uidriver::press(k);
  EXPECT_TRUE(SendMessageW(addr.handle(), CB_GETDROPPEDSTATE, 0, 0));
  // The list is open by now, and a combo box left to itself uses Enter to close it. The filter
  // must get the key while the text is still "xy".
  uidriver::press(VK_RETURN);
  EXPECT_EQ(opened, "xy");
}

TEST(Labels, MouseEventsGoToTheLabelThatWasPressed) {
  Form f({.caption = "mouse", .at = {0, 0, 6000, 5000}, .border = BorderStyle::None});
  Label tab(f, {.at = {1500, 1500, 1500, 300}, .caption = " 收藏夹 ", .border = true});
  std::string events;
  tab.onMouseDown = [&](const Mouse& m) { events += "down" + std::to_string(m.button) + "@" + std::to_string(m.x) + " "; };
  tab.onMouseUp = [&](const Mouse& m) { events += "up" + std::to_string(m.button) + " "; };
  tab.onClick = [&] { events += "click "; };
  f.onClick = [&] { events += "form "; };
  f.show();
  // The messages go to the form's window, which has to find the label from the position. The
  // label's 1500 twips make it begin at pixel 100 both ways and cover 100 by 20 pixels.
  auto send = [&](UINT m, int x, int y) {
    SendMessageW(f.handle(), m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  };
  send(WM_LBUTTONDOWN, 110, 105);
  send(WM_LBUTTONUP, 110, 105);
  // The handler's x is in twips from the label's own left edge: (110 - 100) * 15 = 150. The 1 is
  // the left button.
  EXPECT_EQ(events, "down1@150 up1 click ");
  events.clear();
  send(WM_LBUTTONDOWN, 110, 105);
  send(WM_LBUTTONUP, 300, 300);  // released elsewhere: the label's up, no click
  EXPECT_EQ(events, "down1@150 up1 ");
  events.clear();
  // Pixel (20, 20) lies outside the label, so the click belongs to the form.
  send(WM_LBUTTONDOWN, 20, 20);
  send(WM_LBUTTONUP, 20, 20);
  EXPECT_EQ(events, "form ");
}

TEST(Labels, TooltipFollowsVisibility) {
  Form f({.caption = "tips", .at = {0, 0, 6000, 5000}});
  Label l(f, {.at = {90, 2010, 900, 255}, .caption = " 播放列表 ", .tooltip = "显示播放过或等待播放的文件列表框(Alt+P)"});
  HWND tips = f.tooltips(false);
  ASSERT_NE(tips, nullptr);
  auto toolText = [&] {
    wchar_t buf[256] = L"";
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    // The tooltip window knows a tool by a window and an id together: here the form's handle and
    // the address of the label.
    ti.hwnd = f.handle();
    ti.uId = reinterpret_cast<UINT_PTR>(&l);
    // The buffer starts empty, so it reads as empty when the tooltip window has no text for the
    // label, as is expected while the label is hidden.
    ti.lpszText = buf;
    SendMessageW(tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
    return std::wstring(buf);
  };
  EXPECT_EQ(toolText(), L"显示播放过或等待播放的文件列表框(Alt+P)");
  l.setVisible(false);
  EXPECT_EQ(toolText(), L"");
  l.setVisible(true);
  l.setTooltip("主页");
  EXPECT_EQ(toolText(), L"主页");
}

TEST(Timers, TickWhileEnabled) {
  Form f({.caption = "timer", .at = {0, 0, 3000, 2000}});
  Timer t(f, {.interval = 20, .enabled = true});
  int ticks = 0;
  t.onTick = [&] { ++ticks; };
  pump(300);
  // 300 ms at an interval of 20 leave room for about 15 ticks. Only 3 are asked for, since ticks
  // can come late on a busy machine.
  EXPECT_GE(ticks, 3);
  t.setEnabled(false);
  int stopped = ticks;
  // Long enough for about 7 more ticks if the timer were still running.
  pump(150);
  EXPECT_EQ(ticks, stopped);
}

// The test plays the user: a timer of the dialog types and presses Enter
// while showModal runs its own loop.
TEST(ModalForms, DialogDrivenWhileItRuns) {
  Form owner({.caption = "owner", .at = {0, 0, 6000, 5000}});
  owner.show();
  DialogForm d;
  bool ownerDisabled = false;
  d.OK.onClick = [&] { d.hide(); };
  Timer user(d, {.interval = 100, .enabled = true});
  user.onTick = [&] {
    // Stops at the first tick, so the typing below happens once.
    user.setEnabled(false);
    // Has to be read while the dialog runs, because the owner is enabled again when showModal
    // returns.
    ownerDisabled = !IsWindowEnabled(owner.handle());
    uidriver::focus(d.handle(), d.Text1.handle());
    // Posted and not sent, so the dialog's own loop handles the characters and then the Enter, in
    // this order, after the tick has returned.
    for (wchar_t c : std::wstring(L"影片")) PostMessageW(d.Text1.handle(), WM_CHAR, c, 1);
    // Enter in Text1 clicks the default button, whose handler hides the dialog, and that lets
    // showModal return.
    PostMessageW(d.Text1.handle(), WM_KEYDOWN, VK_RETURN, 1);
  };
  d.showModal(owner.handle());
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner.handle()));
  EXPECT_FALSE(d.visible());
  EXPECT_EQ(d.Text1.text(), "影片");
  EXPECT_EQ(GetWindow(d.handle(), GW_OWNER), owner.handle());
}

TEST(FolderLists, ShowTheChainToTheFolderAndItsSubfolders) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::string root = platform::narrow(tmp) + "目录树";
  // CreateDirectoryW makes one level at a time, so the empty name, the root itself, comes first
  // and \a before the folder inside it. A folder left from an earlier run makes the call fail and
  // stays as it is.
  for (const char* sub : {"", "\\b", "\\a", "\\.cache", "\\影片", "\\a\\深"})
    CreateDirectoryW(platform::widen(root + sub).c_str(), nullptr);
  // Done before the lists are built. The checks on "c:" and "C:\" below need the temporary folder
  // to be on drive C.
  SetCurrentDirectoryW(tmp);
  Form f({.caption = "folders", .at = {0, 0, 6000, 6000}});
  DriveList drives(f, {.at = {120, 120, 3000, 300}});
  FolderList dirs(f, {.at = {120, 600, 4000, 4000}, .name = "Dir1"});
  EXPECT_EQ(drives.drive(), "c:");
  std::string changedTo;
  dirs.onChange = [&] { changedTo = dirs.path(); };
  // Given with a trailing backslash, which path() and the path seen in onChange no longer have.
  dirs.setPath(root + "\\");
  EXPECT_EQ(dirs.path(), root);
  EXPECT_EQ(changedTo, root);
  int n = dirs.count();
  ASSERT_GE(n, 4);
  EXPECT_EQ(dirs.item(0), "C:\\");
  // The subfolders follow the open folder, sorted, without the dot folder.
  int open = dirs.openIndex();
  // The entries after the open folder are a, b and 影片, which makes 3. The folder inside a is not
  // listed until a is opened.
  EXPECT_EQ(n - open - 1, 3);
  EXPECT_NE(dirs.item(open + 1).find("a"), std::string::npos);
  EXPECT_NE(dirs.item(open + 2).find("b"), std::string::npos);
  EXPECT_NE(dirs.item(open + 3).find("影片"), std::string::npos);
  // A double-click opens the selected folder.
  SendMessageW(dirs.handle(), LB_SETCURSEL, static_cast<WPARAM>(open + 1), 0);
  EXPECT_EQ(dirs.selectedPath(), root + "\\a");
  // The message a list box sends its parent at a double-click, with the control's id in the low
  // word and the notification in the high word.
  SendMessageW(f.handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(dirs.handle()), LBN_DBLCLK),
               reinterpret_cast<LPARAM>(dirs.handle()));
  EXPECT_EQ(changedTo, root + "\\a");
  // With a open, its one subfolder is the last entry.
  EXPECT_NE(dirs.item(dirs.count() - 1).find("深"), std::string::npos);
  dirs.setPath("C:\\no such folder");
  EXPECT_EQ(dirs.path(), root + "\\a");  // a missing folder changes nothing
}

TEST(Images, TakeThePictureSizeUnlessStretched) {
  Form f({.caption = "images", .at = {0, 0, 6000, 6000}, .border = BorderStyle::None});
  // 10 by 20 pixels of plain red, so a single pixel read back tells whether an image was painted
  // there.
  Picture red = Picture::drawn(10, 20, [](HDC dc) {
    RECT r{0, 0, 10, 20};
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, b);
    DeleteObject(b);
  });
  // Both images are given a pointer to red. It is declared before them and so is destroyed after
  // them.
  Image natural(f, {.at = {150, 150, 0, 0}, .picture = &red});
  Image stretched(f, {.at = {1500, 150, 1800, 900}, .picture = &red, .stretch = true});
  // The size given was 0 by 0, so it comes from the picture: 10 * 15 = 150 and 20 * 15 = 300
  // twips.
  EXPECT_EQ(natural.width(), 150);
  EXPECT_EQ(natural.height(), 300);
  EXPECT_EQ(stretched.width(), 1800);
  f.show();
  // Has the waiting paint done now; otherwise GetPixel could read the window before the pictures
  // are drawn.
  UpdateWindow(f.handle());
  HDC dc = GetDC(f.handle());
  // 150 twips are 10 pixels, so this image covers 10 to 19 across and 10 to 29 down. (15, 25) is
  // inside it, while the last check, at 27 across, is past its right edge.
  EXPECT_EQ(GetPixel(dc, 15, 25), RGB(255, 0, 0));
  // The stretched image starts at pixel (100, 10) and is 120 by 60. The picture in its own size
  // would end at 109 across and 29 down, so (210, 65) is red only when it is stretched.
  EXPECT_EQ(GetPixel(dc, 100 + 110, 10 + 55), RGB(255, 0, 0));  // inside the stretched one
  EXPECT_NE(GetPixel(dc, 15 + 12, 25), RGB(255, 0, 0));
  ReleaseDC(f.handle(), dc);
}
