/*
 * Gathers the facts a run starts from: its own path, the folder of that path and its argument
 * text, and derives the settings path from the folder.
 */
#include "stub/program_state.h"

#include <windows.h>

#include "movie/paths.h"
#include "platform/text/wide.h"

namespace birchlantern {

std::string argumentsOf(std::string_view commandLine) {
  size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    // A quoted name ends at its closing quote, so blanks inside it do not split it; without a
    // closing quote the whole line counts as the name.
    size_t close = commandLine.find('"', 1);
    i = close == std::string_view::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
  }
  while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
  std::string_view rest = commandLine.substr(i);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  return std::string(rest);
}

StartContext currentStartContext() {
  // Paths longer than MAX_PATH are possible; grow until the name fits.
  std::wstring own(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    // A cut-off name returns the full buffer size, so a smaller result is complete; the buffer
    // grows from 260 to 520, then 1040.
    if (n < own.size()) {
      own.resize(n);
      break;
    }
    own.resize(own.size() * 2);
  }
  StartContext c;
  c.ownPath = platform::narrow(own);
  c.programFolder = movie::FolderOf(c.ownPath);
  c.commandLine = argumentsOf(platform::narrow(GetCommandLineW()));
  return c;
}

std::string ProgramState::settingsFile() const {
  return movie::ProgramFilePath(start.programFolder, "Marlowvane.ini");
}

}  // namespace birchlantern
