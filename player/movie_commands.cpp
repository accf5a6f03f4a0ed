/*
 * Answers the commands a Flash movie sends to its player. FSCommand compares names without regard
 * to case and ignores unknown ones; exec asks the user before starting a program.
 */
#include <windows.h>
#include <shellapi.h>

#include "platform/forms/message_box.h"
#include "platform/shell/window_helpers.h"
#include "platform/text/wide.h"
#include "player/command_line.h"
#include "player/control_form.h"
#include "player/play_form.h"
#include "player/program.h"

namespace marlowvane {

using namespace platform;
using namespace platform::forms;

// Everything except "0" and "false" in any case counts as true, even an empty argument.
static bool argumentIsTrue(const std::string& a) {
  return a != "0" && upperCase(a) != "FALSE";
}

static void exec(const std::string& program) {
  std::string ask = "电影要求执行程序：\r\n\r\n" + program + "\r\n\r\n是否执行？";
  if (msgBox(ask, kInformation | kYesNo, "FSCommand") != kYes) return;
  std::wstring path = widen(program);
  DWORD attributes = GetFileAttributesW(path.c_str());
  // A folder is refused like a missing file, since the shell would open it in a window.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    msgBox("\r\n          找不到程序：     \r\n        " + program, kCritical, "找不到程序...");
    return;
  }
  // The whole argument is the program: nothing in it is taken as parameters.
  ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void PlayForm::FSCommand(const std::string& command, const std::string& arguments) {
  std::string c = upperCase(command);
  if (c == "FULLSCREEN") {
    // doFullScreen toggles, so the flag is first set to the opposite of the wish: "true" stores
    // false, and the toggle then enters full screen.
    program_.state.IsFullScreen = !argumentIsTrue(arguments);
    program_.control().doFullScreen();
  } else if (c == "QUIT") {
    // QUIT unloads the movie; the program keeps running.
    ShockwaveFlash1.setMovie("");
  } else if (c == "EXEC") {
    exec(arguments);
  } else if (c == "ONTOP") {
    bool on = argumentIsTrue(arguments);
    shell::setTopMost(handle(), on);
    // Keeps the menu's mark in step with the window, as no click changed it.
    program_.control().menu("onTop").setChecked(on);
  }
}

}  // namespace marlowvane
