/*
 * Runs the playback window from four timers, a hook on the Flash window and the form's own events.
 * OpenFlash is the way a movie gets in: it checks the header, loads the movie, sizes the window
 * and leaves the movie's size and frame count in the shared ProgramState, which the progress tick
 * and Form2 read later. One timer polls for files handed over by another process, another looks
 * for the Flash window until the hook is attached. Closing the window ends in the same exit
 * sequence as the menu.
 */
#include "stub/form1.h"

#include "movie/flash_header.h"
#include "movie/paths.h"
#include "platform/forms/message_box.h"
#include "platform/playback/edges.h"
#include "platform/playback/window_sizing.h"
#include "platform/shell/window_helpers.h"
#include "stub/captions.h"
#include "stub/exit_sequence.h"
#include "stub/hand_over.h"
#include "stub/program.h"
#include "stub/title_animation.h"

namespace birchlantern {

namespace forms = platform::forms;

namespace {

constexpr forms::Color kDarkGrey = 0x404040;

forms::FormArgs form1Args() {
  forms::FormArgs a;
  a.caption = "<|>Birchlantern 1.0";
  a.at = {0, 0, 3735, 1755};
  a.border = forms::BorderStyle::None;
  a.showInTaskbar = true;
  a.centered = true;
  return a;
}

forms::LabelArgs loadingArgs() {
  forms::LabelArgs a;
  a.at = {60, 60, 3615, 1635};
  a.caption = "Loading....";
  a.font = {"", 12, true};
  a.foreColor = forms::rgb(255, 0, 0);
  a.backColor = 0xCD586A;
  a.align = forms::Align::Center;
  return a;
}

forms::Bounds screenTwips() {
  return {0, 0, forms::toTwips(GetSystemMetrics(SM_CXSCREEN)),
          forms::toTwips(GetSystemMetrics(SM_CYSCREEN))};
}

// A status other than NoFile and NotSwf falls through to the last, general text.
std::string badMovieText(std::int16_t status, const std::string& path) {
  if (status == movie::status::NoFile)
    return std::string(kCrLf) + kCrLf + "       找不到文件      " + kCrLf + movie::FileNameOf(path) +
           kCrLf;
  if (status == movie::status::NotSwf)
    return std::string(kCrLf) + kCrLf + "       文件不是Flash Movie 格式！      " + kCrLf + kCrLf;
  return std::string(kCrLf) + kCrLf + "       未知错误！     " + kCrLf + kCrLf;
}

}  // namespace

Form1::Form1(Program& program)
    : Form(form1Args()),
      ShockwaveFlash1(*this, {{60, 60, 3615, 1635}, false, "ShockwaveFlash1"}),
      FlashBorder(*this, kDarkGrey, forms::kWhite, kDarkGrey),
      Loading(*this, loadingArgs()),
      TitleTimer(*this, {10, true}),
      OpenFileTimer(*this, {50, true}),
      HOOKTimer(*this, {10, true}),
      Timer1(*this, {100, true}),
      p_(program) {
  TitleTimer.onTick = [this] { tickTitle(); };
  OpenFileTimer.onTick = [this] { tickOpenFile(); };
  HOOKTimer.onTick = [this] { tickHook(); };
  Timer1.onTick = [this] { tickProgress(); };
  onResize = [this] {
    FixWindows();
    DrawBorder();
  };
  // Before a movie plays there is no Flash window to click: the menu is
  // reached on the window itself, so an empty window can still open a file or quit.
  onMouseDown = [this](const forms::Mouse& m) {
    if (m.button == forms::kRightButton) p_.form2.ShowPlayMenu();
  };
  // Closing from the task bar ends the program the same way as the menu's exit.
  onUnload = [this](bool& cancel) {
    // The close is cancelled because the exit sequence still needs the window: it takes the hook
    // off first and then stops the message loop.
    cancel = true;
    runExitSequence(p_);
  };
  hook.onMenu = [this] { p_.form2.ShowPlayMenu(); };
  hook.onLeftPress = [this] { leftPress(); };
  hook.onWheel = [this](int delta) { return wheel(delta); };
}

void Form1::OpenFlash(const std::string& path) {
  ProgramState& s = p_.state;
  movie::FlashHeader header = movie::getFlashHeader(path);
  // Checked before anything is changed, so a movie already playing goes on after the message.
  if (header.Status != movie::status::Read) {
    forms::msgBox(badMovieText(header.Status, path), forms::kOkOnly, "Tarnwick");
    return;
  }
  s.CurrentNote = movie::getNote(path);

  ShockwaveFlash1.setVisible(true);
  // Red goes into the high byte: red 255, green 128, blue 0 give 16711680 + 32768 = 16744448, or
  // 0xFF8000.
  ShockwaveFlash1.setBackgroundColor(header.BackRed * 65536 + header.BackGreen * 256 +
                                     header.BackBlue);
  ShockwaveFlash1.setMovie(path);
  ShockwaveFlash1.Play();

  // Sized before it shows, so that the window never flashes up at its old size.
  forms::Bounds screen = screenTwips();
  // Window units are twips, 15 to a pixel here, and 120 leaves a margin of 60 on each side for the
  // frame. A movie of 550 by 400 gets a window of 8370 by 6120.
  forms::Bounds at{0, 0, header.Width * 15 + 120, header.Height * 15 + 120};
  // A movie wider than the screen gives a negative left, so it hangs over equally on both sides;
  // the same goes for the top.
  at.left = (screen.width - at.width) / 2;
  at.top = (screen.height - at.height) / 2;
  move(at);
  show();
  setWindowState(forms::WindowState::Normal);

  Form2& menu = p_.form2;
  // If this is the first touch of Form2, item() loads it, and its lettering reads the author from
  // the control's movie. The movie therefore has to be set before this line.
  menu.item("speed").setCaption("速度:" + std::to_string(header.FrameRate) + "帧/秒");
  s.MovieHeight = static_cast<std::int16_t>(header.Height);
  s.MovieWidth = static_cast<std::int16_t>(header.Width);
  s.MovieFrameTotal = static_cast<std::int16_t>(header.FrameCount);
  menu.item("total").setCaption("共：" + std::to_string(header.FrameCount) + "帧");
  Timer1.setEnabled(true);
  s.IsFullScreen = false;

  // A hook already in place is kept for the next movie. If the Flash window is not found yet,
  // HOOKTimer goes on looking for it.
  if (!s.MenuHooked)
    if (HWND w = platform::playback::findFlashWindow(handle())) HookWindow(w);
  DrawBorder();
}

// Windows ending the session ends the program without the exit command:
// the temporary movie goes all the same.
LRESULT Form1::handleMessage(UINT m, WPARAM wp, LPARAM lp) {
  // wParam is zero when the session end was called off; the movie file is still needed then.
  if (m == WM_ENDSESSION && wp) deleteTemporaryMovie(p_.state);
  return Form::handleMessage(m, wp, lp);
}

void Form1::FixWindows() { platform::playback::fitInside(ShockwaveFlash1, width(), height()); }

void Form1::DrawBorder() { FlashBorder.draw(width(), height()); }

void Form1::HookWindow(HWND flashWindow) {
  // A failed attach leaves MenuHooked unset and the timer running, so a later tick tries again.
  if (!hook.attach(flashWindow)) return;
  p_.state.MenuHooked = true;
  HOOKTimer.setEnabled(false);
}

void Form1::tickTitle() { setCaption(nextTitle(p_.state.TitleLetterIndex)); }

void Form1::tickOpenFile() {
  std::string file = takeHandedOverFile(p_.state.settingsFile());
  if (file.empty()) return;
  // The slot has been emptied by now, so a bad file brings up one message box and not another at
  // each tick.
  OpenFlash(file);
  platform::shell::bringToFront(handle());
}

// The second way to the Flash window: it is looked for under the mouse, within the control's
// screen rectangle. Hidden controls are passed over, since no movie has been opened then.
void Form1::tickHook() {
  if (p_.state.MenuHooked || !ShockwaveFlash1.visible()) return;
  RECT r;
  GetWindowRect(ShockwaveFlash1.handle(), &r);
  if (HWND w = platform::playback::atlWindowUnderMouse(r)) HookWindow(w);
}

void Form1::tickProgress() {
  const ProgramState& s = p_.state;
  if (!ShockwaveFlash1.visible()) return;
  std::int32_t frame = ShockwaveFlash1.FrameNum();
  std::string percent = percentText(frame, s.MovieFrameTotal);
  // A changed caption rebuilds its menu, perhaps while it is open: only on change.
  auto update = [this](const char* item, const std::string& caption) {
    forms::MenuEntry& e = p_.form2.item(item);
    if (e.caption() != caption) e.setCaption(caption);
  };
  update("jd", progressCaption(percent));
  update("played", playedCaption(percent, frame));
}

bool Form1::wheel(int delta) {
  if (ShockwaveFlash1.Movie().empty()) return false;
  forms::Bounds screen = screenTwips();
  platform::playback::Size size = platform::playback::wheelResize(
      {width(), height()}, delta, {screen.width, screen.height});
  forms::Bounds b = bounds();
  // Left and top stay as they are, so the window grows and shrinks at its right and lower edges.
  move({b.left, b.top, size.width, size.height});
  return true;
}

void Form1::leftPress() {
  const ProgramState& s = p_.state;
  // Dragging the window needs the movie unzoomed, the window not full screen and the menu entry
  // ticked. The tick is read through menu(), because item() would load Form2 just for a mouse
  // press.
  if (s.ZoomLevel == 0 && !s.IsFullScreen && p_.form2.menu("MEnabelMove").checked())
    platform::playback::dragByCaption(handle());
}

}  // namespace birchlantern
