#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "movie/note.h"

namespace birchlantern {

// Where the program runs: its own file, its folder and its argument. Tests
// give their own, so that settings and copies stay in a folder of theirs.
struct StartContext {
  std::string ownPath;        // the running executable, full path
  std::string programFolder;  // where Marlowvane.ini, Marlowvane.exe and ico\ are looked for
  std::string commandLine;    // everything after the program's name
};

// The start context of the running process.
StartContext currentStartContext();

// The part of a command line after the program's name, without the blanks
// that separate them.
std::string argumentsOf(std::string_view commandLine);

// The program-wide state, one set per process.
struct ProgramState {
  StartContext start;
  std::string PackedMoviePath;  // own file, then the temporary movie cut out of it
  bool IsPackaged = false;
  std::int16_t MovieWidth = 0, MovieHeight = 0, MovieFrameTotal = 0;
  movie::MovieNote CurrentNote;
  bool IsFullScreen = false;
  std::int16_t ZoomLevel = 0;
  bool MenuHooked = false;
  std::int32_t TitleLetterIndex = 0;

  std::string settingsFile() const;
};

}  // namespace birchlantern
