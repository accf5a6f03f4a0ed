#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace platform::testing {

// The release folder the tests check, as the build assembled it.
std::string distPath(const std::string& file);

// A shipped program started as a user's desktop would start it.
class RunningProgram {
 public:
  RunningProgram(const std::string& exe, const std::string& arguments = "");
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool started() const { return process_ != nullptr; }
  DWORD startError() const { return startError_; }  // when it did not start
  DWORD processId() const { return processId_; }
  // The process's visible top-level window of `windowClass` titled `title`
  // (any title when empty), waited for up to `ms`.
  HWND waitForWindow(const std::string& windowClass, const std::string& title, DWORD ms = 10000);
  // Waits for the process to end; returns its exit code, or -1 on time-out.
  int waitForExit(DWORD ms = 10000);

 private:
  HANDLE process_ = nullptr;
  DWORD processId_ = 0;
  DWORD startError_ = 0;
};

}  // namespace platform::testing
