// The commands of the play menu, members of Form2 acting on Form1's movie.
#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "movie/in_file.h"
#include "movie/paths.h"
#include "movie/safe_write.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/forms/message_box.h"
#include "platform/shell/window_helpers.h"
#include "platform/text/wide.h"
#include "stub/captions.h"
#include "stub/exit_sequence.h"
#include "stub/form2.h"
#include "stub/program.h"
#include "stub/startup.h"

namespace birchlantern {

namespace forms = platform::forms;

namespace {

// Win32 code, 0 when the copy is complete.
std::uint32_t copyMovie(const std::string& from, const std::string& to) {
  std::vector<std::uint8_t> bytes;
  // The whole source is in memory before the target is touched, so a failed read leaves the target
  // alone.
  if (std::uint32_t rc = movie::readWholeFile(from, bytes)) return rc;
  return movie::writeFileSafely(to, bytes);
}

}  // namespace

// Runs inside the constructor, so entries are reached through menu(); item() would load the form
// and build the lettering at this point. The handlers hold references to Form1's control and to
// this form, and both must outlive them.
void Form2::bindCommands() {
  auto& flash = p_.form1.ShockwaveFlash1;
  auto on = [this](const char* name, std::function<void()> f) { menu(name).onClick = std::move(f); };
  // The percentage is the share of the present view to show: 50 doubles the magnification, 200
  // halves it and 0 returns to the whole movie. ShowAll takes off as many steps as were added,
  // which brings the level to 0.
  on("ZoomIn", [this] { zoom(1, 50); });
  on("ZoomOut", [this] { zoom(-1, 200); });
  on("ShowAll", [this] { zoom(-p_.state.ZoomLevel, 0); });
  on("FullScreen", [this] {
    FullScreen();
    p_.form1.DrawBorder();
  });
  on("onTop", [this] {
    bool on = !menu("onTop").checked();
    menu("onTop").setChecked(on);
    platform::shell::setTopMost(p_.form1.handle(), on);
  });
  // One switch with two entries, of which updatePlayMenu hides the second for movies with several
  // frames. Both ticks change together, because leftPress reads only the first.
  auto toggleMove = [this] {
    bool on = !menu("MEnabelMove").checked();
    menu("MEnabelMove").setChecked(on);
    menu("MEnabelMove1").setChecked(on);
  };
  on("MEnabelMove", toggleMove);
  on("MEnabelMove1", toggleMove);
  // Capturing flash by reference binds to the control itself, not to this function's local name,
  // so it stays valid after the function returns.
  on("Loop1", [this, &flash] {
    bool on = !menu("Loop1").checked();
    menu("Loop1").setChecked(on);
    flash.setLoop(on);
  });
  on("play", [this, &flash] {
    if (flash.Playing()) {
      flash.setPlaying(false);
      menu("play").setCaption("播放(&P)");
    } else {
      flash.Play();
      menu("play").setCaption("停止(&S)");
    }
  });
  on("Rewind", [&flash] { flash.Rewind(); });
  on("f", [&flash] { flash.Forward(); });
  on("b", [&flash] { flash.Back(); });
  // The quality numbers do not rise with the entries: FF2 passes 2 and FF3 passes 1.
  on("FF1", [this] { setQuality("FF1", 0); });
  on("FF2", [this] { setQuality("FF2", 2); });
  on("FF3", [this] { setQuality("FF3", 1); });
  on("Open", [this] { Open(); });
  on("ReturnPlay", [this] { ReturnPlay(); });
  on("CreateSwf", [this] { CreateSwf(); });
  on("Corvidstage", [this] { startMarlowvane(); });
  on("AboutFlash", [this] { AboutFlash(); });
  on("About", [this] {
    show();
    // Top-most as it shows, whatever became of the state set while it was hidden.
    platform::shell::setTopMost(handle(), true);
  });
  on("Exit", [this] { Timer1.setEnabled(true); });
}

void Form2::zoom(int steps, int percent) {
  // Callers must keep the level in range; updatePlayMenu does so by disabling the entries at
  // either end.
  p_.state.ZoomLevel = static_cast<std::int16_t>(p_.state.ZoomLevel + steps);
  p_.form1.ShockwaveFlash1.Zoom(percent);
}

void Form2::FullScreen() {
  ProgramState& s = p_.state;
  Form1& f = p_.form1;
  int screenW = forms::toTwips(GetSystemMetrics(SM_CXSCREEN));
  int screenH = forms::toTwips(GetSystemMetrics(SM_CYSCREEN));
  if (!s.IsFullScreen) {
    s.IsFullScreen = true;
    f.move({0, 0, screenW, screenH});
    // The control is sized after the move, because the form's resize handler fits it to the window
    // on its own terms; these values have to come last.
    f.ShockwaveFlash1.setHeight(screenH - 150);
    f.ShockwaveFlash1.setWidth(screenW - 150);
    return;
  }
  s.IsFullScreen = false;
  // The way back starts from the movie's own size, not from the window's size before full screen,
  // so an earlier resize by the wheel is lost. A movie of 550 by 400 gives 8250 + 150 = 8400 by
  // 6000 + 150 = 6150 twips.
  forms::Bounds b{0, 0, s.MovieWidth * 15 + 150, s.MovieHeight * 15 + 150};
  b.left = (screenW - b.width) / 2;
  b.top = (screenH - b.height) / 2;
  f.move(b);
  f.ShockwaveFlash1.setHeight(s.MovieHeight * 15);
  f.ShockwaveFlash1.setWidth(s.MovieWidth * 15);
}

void Form2::setQuality(const char* chosen, int quality) {
  for (const char* name : {"FF1", "FF2", "FF3"}) menu(name).setChecked(name == chosen);
  p_.form1.ShockwaveFlash1.setQuality(quality);
}

void Form2::Open() {
  ProgramState& s = p_.state;
  std::string path =
      platform::FileDialog::ShowOpen(handle(), "Flash Movie", "*.swf;*.spl", "打开...", "");
  // A cancelled dialog gives an empty path; the movie playing and its temporary file are then
  // kept.
  if (!path.empty()) {
    p_.form1.OpenFlash(path);
    // This must come before IsPackaged is cleared: the function deletes only while that flag is
    // set, and the file would otherwise be left behind.
    deleteTemporaryMovie(s);
    s.IsPackaged = false;
  }
  menu("ReturnPlay").setVisible(true);
}

// Sends the existing Program through start-up a second time, as a packaged one. The message loop
// is already running here, so a start that returns false has to end through the exit sequence,
// where wWinMain can simply return.
void Form2::ReturnPlay() {
  menu("ReturnPlay").setVisible(false);
  p_.state.IsPackaged = true;
  if (!startUp(p_)) runExitSequence(p_);
}

// Copies the movie file that PackedMoviePath names, so it needs that file to be still on disk.
// updatePlayMenu offers the command only while IsPackaged is set.
void Form2::CreateSwf() {
  const ProgramState& s = p_.state;
  std::string target = platform::FileDialog::ShowSave(
      p_.form1.handle(), "Flash Movie", "*.swf;*.spl", "另存为Flash Movie...", "swf",
      movie::ProgramFilePath(s.start.programFolder, "*.swf"));
  if (target.empty()) return;
  // A failed copy is told as such: the old file there, if any, is left whole.
  if (copyMovie(s.PackedMoviePath, target)) {
    forms::msgBox(std::string(kCrLf) + "无法还原出Flash Movie，文件没有写成！" + kCrLf + target + kCrLf,
                  forms::kOkOnly | forms::kExclamation, "Corvidstage 1.0 Tarnwick");
    return;
  }
  forms::msgBox(std::string(kCrLf) + "已经成功还原出Flash Movie！" + kCrLf + target + kCrLf,
                forms::kOkOnly, "Corvidstage 1.0 Tarnwick");
}

void Form2::startMarlowvane() {
  std::string exe = movie::ProgramFilePath(p_.state.start.programFolder, "Marlowvane.exe");
  // The program folder is also the working directory of the new process. A failed start goes
  // unreported; updatePlayMenu disables the entry when the file is missing.
  ShellExecuteW(nullptr, L"open", platform::widen(exe).c_str(), nullptr,
                platform::widen(p_.state.start.programFolder).c_str(), SW_SHOWNORMAL);
}

void Form2::AboutFlash() {
  // The note is the one OpenFlash stored last; a file refused for its header does not replace it.
  forms::msgBox(movieAboutText(p_.state.CurrentNote), forms::kInformation, movieAboutTitle());
}

}  // namespace birchlantern
