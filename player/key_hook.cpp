/*
 * Turns key-down events into commands for the panel and the playback window. The tests form one
 * chain in which the first match wins, and they depend on Ctrl, a loaded movie, full-screen state
 * and the focused control's name.
 */
#include "player/key_hook.h"

#include <windows.h>

#include <string>

#include "platform/forms/control.h"
#include "platform/shell/window_helpers.h"
#include "player/command_line.h"
#include "player/control_form.h"
#include "player/play_form.h"
#include "player/program.h"

namespace marlowvane::KeyHook {

using namespace platform;
using namespace platform::forms;

void keyDown(Program& program, int key) {
  ControlForm& panel = program.control();
  PlayForm& play = program.play();
  ShockwaveFlash& flash = play.ShockwaveFlash1;
  // The high bit of GetKeyState means the key is down.
  bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  bool movie = play.hasMovie();
  std::string focused = upperCase(Control::focusedName());
  bool noControl = focused.empty();
  // Any control with TEXT in its name, such as TextSpeed, keeps S and P from acting as commands
  // while it has the focus.
  bool inText = focused.find("TEXT") != std::string::npos;

  if (ctrl && key == 'W') {
    panel.show();
    panel.setWindowState(WindowState::Normal);
  } else if (ctrl && key == 'Y' && movie) {
    play.show();
    play.setWindowState(WindowState::Normal);
  } else if (ctrl && key == 'T' && movie) {
    panel.toggleOnTop();
  } else if (key == VK_F3) {
    panel.SearchTimer->setEnabled(true);
  } else if (ctrl && key == 'F' && !program.state.IsFullScreen) {
    panel.doFullScreen();
  } else if (key == VK_ESCAPE && program.state.IsFullScreen) {
    panel.doFullScreen();
  } else if (key == VK_LEFT && !noControl && focused == "SHOCKWAVEFLASH1" && movie) {
    flash.Back();
  } else if (key == VK_RIGHT && !noControl && focused == "SHOCKWAVEFLASH1" && movie) {
    flash.Forward();
  } else if (key == 'S' && movie && !inText) {
    flash.Stop();
  } else if (key == 'P' && movie && !inText) {
    flash.Play();
    panel.SpeedTimer->setEnabled(false);
  }
}

}  // namespace marlowvane::KeyHook
