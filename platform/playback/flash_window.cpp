/*
 * Finds the Flash control's window, by class name below a host or by the mouse position, and
 * filters the messages it receives. Each one arrives from hook_ in message, which either ends it
 * by returning 0 or passes it on to the control through callPrevious.
 */
#include "platform/playback/flash_window.h"

#include <cwchar>

namespace platform::playback {

HWND findFlashWindow(HWND host) {
  for (const wchar_t* cls : {L"ATL:1004F668", L"ATL:1004E668"})
    if (HWND w = FindWindowExW(host, nullptr, cls, nullptr)) return w;
  return nullptr;
}

HWND atlWindowUnderMouse(const RECT& control) {
  POINT p;
  GetCursorPos(&p);
  if (p.x <= control.left || p.x >= control.right || p.y <= control.top || p.y >= control.bottom)
    return nullptr;
  HWND w = WindowFromPoint(p);
  wchar_t cls[65] = {};
  if (!w || !GetClassNameW(w, cls, 65)) return nullptr;
  return std::wcsncmp(cls, L"ATL:", 4) == 0 ? w : nullptr;
}

FlashWindowHook::FlashWindowHook() {
  hook_.onMessage = [this](UINT m, WPARAM wp, LPARAM lp) { return message(m, wp, lp); };
}

bool FlashWindowHook::attach(HWND flashWindow) { return hook_.attach(flashWindow); }

void FlashWindowHook::detach() { hook_.detach(); }

LRESULT FlashWindowHook::message(UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_RBUTTONDOWN:
    case WM_CONTEXTMENU:
      if (onMenu) onMenu();
      return 0;
    case WM_LBUTTONDOWN: {
      if (leftPressBeforeControl && onLeftPress) onLeftPress();
      // Called between the two checks, so the control's own answer is returned whichever side
      // onLeftPress runs on.
      LRESULT r = hook_.callPrevious(m, wp, lp);
      if (!leftPressBeforeControl && onLeftPress) onLeftPress();
      return r;
    }
    case WM_MOUSEWHEEL:
      if (onWheel && onWheel(GET_WHEEL_DELTA_WPARAM(wp))) return 0;
      break;
  }
  return hook_.callPrevious(m, wp, lp);
}

}  // namespace platform::playback
