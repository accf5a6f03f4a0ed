/*
 * Keeps the popup menu and draws the about box on one form. The constructor installs the menu and
 * its handlers, while the costly part, the lettering, waits for ensureLoaded, which item() calls
 * on each access and which does its work once. ShowPlayMenu first brings captions, ticks and
 * visibility in line with ProgramState and the Flash control, then pops the menu up. The menu's
 * exit command starts Timer1, whose tick runs the exit sequence.
 */
#include "stub/form2.h"

#include <windows.h>

#include <shellapi.h>

#include "movie/paths.h"
#include "platform/shell/window_helpers.h"
#include "platform/text/wide.h"
#include "stub/exit_sequence.h"
#include "stub/lettering.h"
#include "stub/play_menu.h"
#include "stub/program.h"

namespace birchlantern {

namespace forms = platform::forms;

namespace {

constexpr forms::Color kOrange = 0x0080FF;
constexpr forms::Color kYellow = forms::rgb(255, 255, 0);
constexpr const char* kHomePage = "http://www.corvidstage.example/";
constexpr const char* kMailAddress = "maker@corvidstage.example";

forms::FormArgs form2Args() {
  forms::FormArgs a;
  a.caption = "Birchlantern 1.0 ";
  a.at = {0, 0, 8100, 4005};
  a.border = forms::BorderStyle::None;
  a.showInTaskbar = false;
  a.backColor = 0xF993C8;
  a.centered = true;
  return a;
}

forms::ShapeArgs circle(forms::Bounds at) {
  forms::ShapeArgs a;
  a.at = at;
  a.kind = forms::ShapeKind::Circle;
  return a;
}

forms::LabelArgs link(forms::Bounds at, std::string_view caption, std::string_view tooltip) {
  forms::LabelArgs a;
  a.at = at;
  a.caption = caption;
  a.font = {"", 10, false};
  a.foreColor = kYellow;
  a.transparent = true;
  a.autoSize = true;
  a.tooltip = tooltip;
  return a;
}

// The layers' formulas may leave the range 0 to 255; each component is rounded and clamped before
// it is packed.
forms::Color shade(double r, double g, double b) {
  return forms::rgb(colorComponent(r), colorComponent(g), colorComponent(b));
}

void openInShell(const std::string& target) {
  // The result is not looked at: if no program handles the target, nothing happens and no message
  // appears.
  ShellExecuteW(nullptr, L"open", platform::widen(target).c_str(), nullptr, nullptr,
                SW_SHOWNORMAL);
}

std::string mailSubject() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  // The formatted time takes 19 characters and a null, well within the buffer.
  char when[40];
  wsprintfA(when, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
            t.wSecond);
  // Spaces would end the subject in some mail programs.
  return std::string("%E4%BD%A0%E5%A5%BD%EF%BC%8CCorvidstage%EF%BC%81%20") + when;
}

}  // namespace

Form2::Form2(Program& program)
    : Form(form2Args()),
      Timer1(*this, {100, false}),
      Line1(*this, {480, 1020, 480, 3240, kOrange, 2}),
      Line2(*this, {90, 2820, 7410, 2820, kOrange, 1}),
      Shape1_0(*this, circle({180, 2550, 585, 585})),
      Shape1_2(*this, circle({210, 2700, 285, 285})),
      Label1(*this, link({4200, 3360, 0, 0}, "Corvidstage 主页",
                         "欢迎光临Corvidstage主页，下载最新版的Corvidstage或Flash动画")),
      Mail(*this, link({6000, 3360, 0, 0}, "给作者写信", "")),
      p_(program) {
  // bindCommands finds entries by name, so the menu must be installed first.
  setMenu(kPlayMenu, kPlayMenuSize);
  bindCommands();
  // Running from a tick lets the exit command's handler return before the hook is removed and the
  // loop is told to stop.
  Timer1.onTick = [this] { runExitSequence(p_); };
  onLoad = [this] { ensureLoaded(); };
  onDeactivate = [this] { hide(); };
  onMouseDown = [this](const forms::Mouse&) { hide(); };
  Label1.setMousePointer(LoadCursorW(nullptr, IDC_HAND));
  Mail.setMousePointer(LoadCursorW(nullptr, IDC_HAND));
  Label1.onClick = [] { openInShell(kHomePage); };
  Mail.onClick = [] { openInShell(std::string("mailto:") + kMailAddress + "?subject=" + mailSubject()); };
}

void Form2::ensureLoaded() {
  if (loaded_) return;
  // Set before the work, not after it: ShowChr lets pending messages run, and a Form1 timer tick
  // among them can call item() and arrive here again. The lettering would then be built twice.
  loaded_ = true;
  platform::shell::setTopMost(handle(), true);
  ShowChr();
  platform::shell::makeNoBorderForm(handle());
}

void Form2::ShowChr() {
  // Runs from near white to deep blue: i = 1 gives 247, 247, 252 and i = 30 gives 15, 15, 165.
  auto fade = [](int i) { return shade(255 - i * 8, 255 - i * 8, 255 - i * 3); };
  auto blue = [](int i) {
    // Dividing by 2.0 keeps the halves: i = 1 gives 242.5, which shade rounds to 242. The blue
    // part, i + 245, passes 255 from i = 11 on and is held there.
    double x = 255 - i * 5 / 2.0 - 10;
    return shade(x, x, i + 245);
  };
  const LetteringLayer first[] = {
      {1, 30, 1, "献给每一位喜爱Flash动画的朋友", 15, 1700, 100, 7, false, fade},
      {1, 30, 1, "ＢirchＬantern Ver 1.0", 29, 500, 600, 7, false, blue},
  };
  for (const LetteringLayer& layer : first) buildLayer(*this, width(), layer, labels_);

  const std::string& loaded = p_.form1.ShockwaveFlash1.Movie();
  // The form can be loaded before the control has a movie; the author then comes from the packed
  // movie's file.
  std::string author = movie::getNote(loaded.empty() ? p_.state.PackedMoviePath : loaded).Author;
  const LetteringLayer last[] = {
      {1, 29, 2, "Flash作者：" + author, 14, 0, 1650, 7, true,
       [](int i) { return shade(i * 4, 255 - i * 8, 255 - i * 6); }},
      {1, 29, 2, "Corvidstage 制作   版权所有 (C) 2001-2002", 12, 900, 2200, 7, false, fade},
  };
  for (const LetteringLayer& layer : last) buildLayer(*this, width(), layer, labels_);
  // Labels receive their own clicks, so each needs the handler that the form has. It is set once
  // the last layer is in the list.
  for (auto& label : labels_) label->onMouseDown = [this](const forms::Mouse&) { hide(); };
}

void Form2::updatePlayMenu() {
  ProgramState& s = p_.state;
  auto& flash = p_.form1.ShockwaveFlash1;
  std::string marlowvane = movie::ProgramFilePath(s.start.programFolder, "Marlowvane.exe");
  DWORD attributes = GetFileAttributesW(platform::widen(marlowvane).c_str());
  item("Corvidstage").setEnabled(attributes != INVALID_FILE_ATTRIBUTES &&
                                 !(attributes & FILE_ATTRIBUTE_DIRECTORY));
  // The entries stop the level at 0 and 7; zoom() itself checks no limits.
  item("ZoomIn").setEnabled(s.ZoomLevel < 7);
  item("ZoomOut").setEnabled(s.ZoomLevel != 0);
  item("FullScreen").setCaption(s.IsFullScreen ? "返回(&R)" : "全屏(&F)");
  item("FullScreen").setChecked(s.IsFullScreen);
  // With a single frame there is nothing to step through: the Ctrl entry goes, and MEnabelMove1
  // shows in the main menu's place for the same switch.
  bool frames = s.MovieFrameTotal > 1;
  item("Ctrl").setVisible(frames);
  item("s7").setVisible(frames);
  item("MEnabelMove1").setVisible(!frames);
  item("CreateSwf").setVisible(s.IsPackaged);
  item("Loop1").setChecked(flash.Loop());
  item("play").setCaption(flash.Playing() ? "停止(&S)" : "播放(&S)");
}

void Form2::ShowPlayMenu() {
  updatePlayMenu();
  popupMenu("popup");
}

}  // namespace birchlantern
