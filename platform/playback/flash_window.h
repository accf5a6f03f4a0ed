#pragma once
#include <windows.h>

#include <functional>

#include "platform/shell/window_hook.h"

namespace platform::playback {

// The Flash control's own window among the children of `host`, found by the
// class names of the two releases of the control; null when there is none.
HWND findFlashWindow(HWND host);

// The window under the mouse when the mouse lies strictly inside `control`
// (screen pixels) and that window's class begins with "ATL:"; else null.
// HOOKTimer uses it while the control's window has not been found by name.
HWND atlWindowUnderMouse(const RECT& control);

// Subclasses the Flash control's window so that the player sees the mouse
// first: the right button and the context menu go to onMenu only, the wheel
// to onWheel only (while onWheel says it took it), and a left press reaches
// both the control and onLeftPress, in the order the player asks for.
class FlashWindowHook {
 public:
  FlashWindowHook();

  std::function<void()> onMenu;
  std::function<void()> onLeftPress;
  bool leftPressBeforeControl = false;
  // The wheel delta (negative toward the user); true when the turn was used.
  std::function<bool(int delta)> onWheel;

  bool attach(HWND flashWindow);  // HookWindow
  void detach();                  // UnhookWindow
  bool attached() const { return hook_.window() != nullptr; }
  HWND window() const { return hook_.window(); }

 private:
  LRESULT message(UINT m, WPARAM wp, LPARAM lp);
  shell::WindowHook hook_;
};

}  // namespace platform::playback
