/*
 * Starts a program, finds its windows and waits for its end, for tests that run whole programs.
 * When the start fails the constructor leaves process_ null, and the waiting methods then return
 * null or -1 at once. The destructor ends a process that is still running.
 */
#include "platform/testing/program_runner.h"

#include "platform/text/wide.h"

namespace platform::testing {

std::string distPath(const std::string& file) {
  std::string dir = MARLOWVANE_DIST_DIR;
  // The tree was configured with a Linux path; Wine maps / to drive Z:.
  if (!dir.empty() && dir[0] == '/') dir = "Z:" + dir;
  // A folder of /work/dist and a file a.exe give Z:\work\dist\a.exe. Slashes inside file itself
  // are left as they are.
  for (char& c : dir)
    if (c == '/') c = '\\';
  return dir + "\\" + file;
}

RunningProgram::RunningProgram(const std::string& exe, const std::string& arguments) {
  // The quotes keep a path with spaces in one piece, because CreateProcessW is given no separate
  // program name and reads it from this line. It may also write to the line, hence the modifiable
  // string.
  std::wstring cmd = L"\"" + widen(exe) + L"\"";
  if (!arguments.empty()) cmd += L" " + widen(arguments);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // A program file the test has only just written can still be held for a
  // moment (by the test's own writer, or Wine's server): try again briefly.
  for (int attempt = 0; attempt < 20; ++attempt, Sleep(50)) {
    if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      // Only the process handle is kept, for the waits and the exit code.
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
      processId_ = pi.dwProcessId;
      return;
    }
    startError_ = GetLastError();
    // Waiting does not bring back a missing file or folder. Other errors are tried up to 20 times
    // with 50 ms after each, about a second in all.
    if (startError_ == ERROR_FILE_NOT_FOUND || startError_ == ERROR_PATH_NOT_FOUND) return;
  }
}

RunningProgram::~RunningProgram() {
  if (!process_) return;
  // A wait of 0 only asks whether the process is still running.
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
  CloseHandle(process_);
}

namespace {
// What matchWindow looks for and where it leaves its result; EnumWindows carries a pointer to it
// as the LPARAM.
struct Search {
  DWORD processId;
  std::wstring windowClass, title;
  HWND found = nullptr;
};

BOOL CALLBACK matchWindow(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  // TRUE moves on to the next window; FALSE, returned at a match, ends the enumeration.
  if (pid != s->processId || !IsWindowVisible(w)) return TRUE;
  wchar_t buf[256];
  GetClassNameW(w, buf, 256);
  if (s->windowClass != buf) return TRUE;
  GetWindowTextW(w, buf, 256);
  if (!s->title.empty() && s->title != buf) return TRUE;
  s->found = w;
  return FALSE;
}
}  // namespace

HWND RunningProgram::waitForWindow(const std::string& windowClass, const std::string& title,
                                   DWORD ms) {
  Search s{processId_, widen(windowClass), widen(title)};
  // Looks first and sleeps afterwards, so even an ms of 0 gives one look.
  for (DWORD waited = 0; process_ && waited <= ms; waited += 50) {
    EnumWindows(matchWindow, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    Sleep(50);
  }
  return nullptr;
}

int RunningProgram::waitForExit(DWORD ms) {
  if (!process_ || WaitForSingleObject(process_, ms) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return static_cast<int>(code);
}

}  // namespace platform::testing
