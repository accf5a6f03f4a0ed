#pragma once
#include <windows.h>

#include <functional>

namespace platform::shell {

// A keyboard hook on the program's own thread. It sees every key of every
// window of the thread and never swallows one: each event goes on to the
// next hook, whose result it returns. One per program.
class KeyboardHook {
 public:
  KeyboardHook() = default;
  KeyboardHook(const KeyboardHook&) = delete;
  KeyboardHook& operator=(const KeyboardHook&) = delete;
  ~KeyboardHook() { remove(); }

  // Called for key-down events (each auto-repeat again); releases are not reported.
  std::function<void(int virtualKey)> onKeyDown;

  bool install();
  void remove();
  bool installed() const { return hook_ != nullptr; }

 private:
  static LRESULT CALLBACK proc(int code, WPARAM wp, LPARAM lp);
  HHOOK hook_ = nullptr;
};

}  // namespace platform::shell
