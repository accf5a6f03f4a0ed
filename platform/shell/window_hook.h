#pragma once
#include <windows.h>

#include <functional>

namespace platform::shell {

// Subclasses one window: its messages go to onMessage first, which hands the
// ones it does not take to callPrevious. detach() puts the previous window
// procedure back. The hook must outlive the window or be detached first.
class WindowHook {
 public:
  WindowHook() = default;
  WindowHook(const WindowHook&) = delete;
  WindowHook& operator=(const WindowHook&) = delete;
  ~WindowHook() { detach(); }

  std::function<LRESULT(UINT m, WPARAM wp, LPARAM lp)> onMessage;

  bool attach(HWND w);
  void detach();
  HWND window() const { return window_; }
  LRESULT callPrevious(UINT m, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp);
  HWND window_ = nullptr;
  WNDPROC previous_ = nullptr;
};

}  // namespace platform::shell
