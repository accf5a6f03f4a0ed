/*
 * Chooses the file to open, then either passes it to a running instance through the settings file
 * or builds the program and runs its message loop. The instance check comes before Program is
 * created, so a second start opens no windows.
 */
#include "player/main_bas.h"

#include <windows.h>

#include "movie/paths.h"
#include "movie/settings.h"
#include "platform/forms/message_loop.h"
#include "player/command_line.h"
#include "player/control_form.h"
#include "player/play_form.h"
#include "player/program.h"

namespace marlowvane::MainBas {

std::string startFile(const std::string& settingsPath, const std::string& aboutMovie,
                      std::string_view commandLine) {
  std::string file = movieArgument(commandLine);
  if (isFirstStart(movie::ReadIni(settingsPath, "Marlowvane", "RunOnce", ""))) {
    movie::WriteIni(settingsPath, "Marlowvane", "RunOnce", "0");
    // On a first start the about movie replaces even a file named on the command line.
    file = aboutMovie;
  }
  return file;
}

bool anotherInstanceRunning() {
  // The mutex closes the gap between two starts at the same moment, before
  // either has a panel; the window finds an instance started another way.
  static HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Marlowvane.MainPlayer");
  // GetLastError must be read right after the creation. Both statics are set once, so later calls
  // repeat the first answer; a failed creation counts as another instance.
  static bool first = mutex && GetLastError() != ERROR_ALREADY_EXISTS;
  return !first || FindWindowW(L"FormWindowClass", L"Marlowvane") != nullptr;
}

void showAndOpen(Program& program, const std::string& file) {
  program.control().start();
  if (file.empty()) return;
  program.play().show();
  program.play().OpenFlash(file);
  program.control().addToPlayList(file);
}

int Main(std::string_view commandLine, const std::string& folder) {
  std::string settings = movie::ProgramFilePath(folder, "Marlowvane.ini");
  std::string file =
      startFile(settings, movie::ProgramFilePath(folder, "AboutMarlowvane.SWF"), commandLine);
  if (anotherInstanceRunning()) {
    // ControlForm::fileTick in the running instance picks this up; an empty name is ignored there.
    movie::WriteIni(settings, "OpenFile", "FileName", file);
    return 0;
  }
  Program program(folder);
  showAndOpen(program, file);
  return platform::forms::run();
}

}  // namespace marlowvane::MainBas
