/*
 * Changes a window's place in the stacking order and its visible shape by direct Win32 calls,
 * keeping no state of its own.
 */
#include "platform/shell/window_helpers.h"

namespace platform::shell {

// With these flags the zeros passed for place and size are ignored.
static const UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE;

void bringToFront(HWND w) {
  SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
  SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
}

void setTopMost(HWND w, bool on) {
  SetWindowPos(w, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
}

bool isTopMost(HWND w) { return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void makeNoBorderForm(HWND w) {
  RECT win, client;
  GetWindowRect(w, &win);
  GetClientRect(w, &client);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  // A window region is measured from the window's own top-left corner. With the window at (100,
  // 100) and its client area starting at (108, 130), dx is 8 and dy is 30.
  int dx = origin.x - win.left, dy = origin.y - win.top;
  POINT corners[4] = {{dx, dy}, {dx + client.right, dy}, {dx + client.right, dy + client.bottom},
                      {dx, dy + client.bottom}};
  // The system owns the region once it is set, so it must not be deleted here.
  SetWindowRgn(w, CreatePolygonRgn(corners, 4, WINDING), TRUE);
}

}  // namespace platform::shell
