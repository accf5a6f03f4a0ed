#pragma once
#include <windows.h>

#include <functional>
#include <string_view>

namespace platform::shell {

// An icon in the notification area. Its mouse messages (WM_LBUTTONUP,
// WM_RBUTTONUP, ...) reach onEvent through a small hidden window of its own.
class TrayIcon {
 public:
  TrayIcon() = default;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  ~TrayIcon() { remove(); }

  std::function<void(UINT mouseMessage)> onEvent;

  bool add(HICON icon, std::string_view tip);
  void remove();
  bool shown() const { return window_ != nullptr; }
  // The window that receives the icon's messages (tests send to it).
  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp);
  HWND window_ = nullptr;
};

}  // namespace platform::shell
