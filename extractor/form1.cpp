/*
 * Builds the window, wires its controls to the handlers and holds the small handlers that only
 * change the window. The folder list feeds one of two text boxes, which the search and the
 * conversion read later. Both of those pump window events while they run, so the handlers here can
 * be entered in the middle of them; leaving works through flags that they check when control comes
 * back.
 */
#include "extractor/form1.h"

#include "extractor/about_box.h"
#include "extractor/captions.h"
#include "platform/forms/message_loop.h"

namespace harrowsifter {

namespace {

constexpr char kShowList[] = "显示文件列表 >>";
constexpr char kHideList[] = "<< 隐藏文件列表";
constexpr char kCheckAll[] = "全选(&A)";
constexpr char kCheckNone[] = "全不选(&A)";

forms::FormArgs formArgs() {
  forms::FormArgs a;
  a.caption = "Harrowsifter";
  a.at = {0, 0, 7260, kShortHeight};
  a.border = forms::BorderStyle::FixedSingle;
  a.maxButton = false;
  a.centered = true;
  return a;
}

forms::LabelArgs label(forms::Bounds at, std::string_view caption) {
  return {.at = at, .caption = caption};
}

forms::ButtonArgs button(forms::Bounds at, std::string_view caption, bool enabled = true) {
  return {.at = at, .caption = caption, .enabled = enabled};
}

forms::TextBoxArgs folderBox(forms::Bounds at) { return {.at = at, .locked = true}; }

}  // namespace

// Each control attaches itself to the form as it is constructed, in the order the class declares
// the members. The handlers are set in the body, once all the controls they use exist.
Form1::Form1()
    : Form(formArgs()),
      Label4{*this, label({120, 150, 1500, 250}, "选择文件夹：")},
      Option1{{*this, {.at = {1680, 100, 1500, 300}, .caption = "源文件夹(&F)", .checked = true}},
              {*this, {.at = {3300, 100, 1700, 300}, .caption = "目标文件夹(&O)"}}},
      Drive1{*this, {.at = {120, 480, 3000, 300}}},
      Dir1{*this, {.at = {120, 870, 3000, 2100}}},
      Label3{*this, label({3300, 510, 1200, 250}, "源文件夹:")},
      Text3{*this, folderBox({3300, 780, 3700, 300})},
      Label1{*this, label({3300, 1170, 1200, 250}, "目标文件夹:")},
      Text1{*this, folderBox({3300, 1440, 3700, 300})},
      Command1{*this, button({3300, 1950, 1150, 375}, "搜索(&S)")},
      Command3{*this, button({4575, 1950, 1150, 375}, "停止", false)},
      Command2{*this, button({5850, 1950, 1150, 375}, "退出")},
      Command4{*this, button({3300, 2550, 2425, 375}, kShowList)},
      Command5{*this, button({5850, 2550, 1150, 375}, "关于")},
      Label2{*this, {.at = {120, 3150, 0, 0}, .autoSize = true}},
      List1{*this, {.at = {120, 3420, 6880, 2280}}},
      Command8{*this, button({3300, 5820, 1150, 375}, kCheckAll)},
      Command7{*this, button({4575, 5820, 1150, 375}, "转换")},
      Command6{*this, button({5850, 5820, 1150, 375}, "停止", false)} {
  Drive1.onChange = [this] { Dir1.setPath(Drive1.drive()); };
  Dir1.onChange = [this] { folderChosen(); };
  // Pressing the mouse on the list copies its path as well, so one folder can be taken for both
  // boxes: switch the option, then press again.
  Dir1.onMouseDown = [this](const forms::Mouse&) { folderChosen(); };
  Command1.onClick = [this] { search(); };
  Command3.onClick = [this] { stopSearch(); };
  Command2.onClick = [this] { leave(); };
  Command4.onClick = [this] { toggleList(); };
  Command5.onClick = [] { showAbout(); };
  Command8.onClick = [this] { checkAll(); };
  Command7.onClick = [this] { convert(); };
  Command6.onClick = [this] { stopConversion(); };
  // Closing the window takes the same way out as the exit button, so a running search or
  // conversion is told to stop.
  onUnload = [this](bool&) { leave(); };
}

// The first option button decides: checked means the source box, otherwise the target box.
void Form1::folderChosen() { (Option1[0].value() ? Text3 : Text1).setText(Dir1.path()); }

void Form1::showList(bool on) {
  Command4.setCaption(on ? kHideList : kShowList);
  // The list is revealed by height alone; its controls stay where they are and are not hidden one
  // by one.
  setHeight(on ? kTallHeight : kShortHeight);
  Label2.setCaption(on ? extractor::foundLabel(static_cast<std::size_t>(List1.count())) : "");
}

// The caption doubles as the state, so it must change only together with the height, as showList
// does.
void Form1::toggleList() { showList(Command4.caption() == kShowList); }

void Form1::checkAll() {
  // Read before the caption is swapped: it names the action this click asks for, not the present
  // state of the list.
  bool on = Command8.caption() == kCheckAll;
  Command8.setCaption(on ? kCheckNone : kCheckAll);
  for (int i = 0; i < List1.count(); ++i) List1.setChecked(i, on);
}

// Ends the program at once, also from inside a running search or
// conversion: both see their stop flags and the message loop has quit.
void Form1::leave() {
  // Set before the loop quits: search() and convert() test it once their work returns and then
  // leave the controls alone.
  leaving_ = true;
  StopRequested = true;
  searchStopped_ = true;
  hide();
  forms::quit(0);
}

}  // namespace harrowsifter
