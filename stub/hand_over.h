#pragma once
#include <windows.h>

#include <string>

namespace birchlantern {

// The main program's control panel, if it runs.
bool marlowvaneRunning();

// Held for the life of a plain player: a named mutex derived from the
// executable's full path, so a second start of the same file (and only of
// that file) sees the first, however the file was started.
class InstanceLock {
 public:
  explicit InstanceLock(const std::string& executablePath);
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  bool anotherInstanceRuns() const { return another_; }

 private:
  HANDLE mutex_ = nullptr;
  bool another_ = false;
};

// The mutex name for an executable: the same for every spelling of the path
// that Windows treats as the same file name (letter case), and short enough
// for the object namespace.
std::wstring instanceMutexName(const std::string& executablePath);

// Leaves a movie path in the settings file for the running instance or the
// main program.
void handOver(const std::string& settingsFile, const std::string& moviePath);

// One poll of the hand-over slot: the path left there, taken out of the slot,
// or "" when there is none or the main program will take it.
std::string takeHandedOverFile(const std::string& settingsFile);

}  // namespace birchlantern
