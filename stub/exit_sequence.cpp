#include "stub/exit_sequence.h"

#include <windows.h>

#include "platform/forms/message_loop.h"
#include "platform/text/wide.h"
#include "stub/program.h"

namespace birchlantern {

namespace {

bool endsWithSwf(const std::string& path) {
  std::wstring w = platform::widen(path);
  if (w.size() < 4) return false;
  std::wstring tail = w.substr(w.size() - 4);
  CharUpperBuffW(tail.data(), 4);
  return tail == L".SWF";
}

}  // namespace

void deleteTemporaryMovie(const ProgramState& s) {
  if (s.IsPackaged && !endsWithSwf(s.PackedMoviePath))
    DeleteFileW(platform::widen(s.PackedMoviePath).c_str());
}

void runExitSequence(Program& p) {
  p.form2.Timer1.setEnabled(false);
  p.form1.UnhookWindow();
  // The engine holds the movie in memory, so its file can go while it plays.
  deleteTemporaryMovie(p.state);
  platform::forms::quit(0);
}

}  // namespace birchlantern
