/*
 * Shows an icon in the notification area and passes its mouse messages to onEvent. add creates a
 * hidden window and ties the icon to it; the shell then sends kCallback to that window, and proc
 * finds the TrayIcon through the window's user data. remove takes icon and window away, and add
 * begins with it, so an object has at most one icon.
 */
#include "platform/shell/tray_icon.h"

#include <shellapi.h>

#include <string>

#include "platform/text/wide.h"

namespace platform::shell {

static const UINT kCallback = WM_APP + 1;
static const UINT kIconId = 1;

LRESULT CALLBACK TrayIcon::proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TrayIcon*>(GetWindowLongPtrW(w, GWLP_USERDATA));
  if (m == kCallback && self && self->onEvent) {
    // The low word of lParam is the mouse message itself, such as WM_RBUTTONUP.
    self->onEvent(static_cast<UINT>(LOWORD(lp)));
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

static NOTIFYICONDATAW recordFor(HWND w) {
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof d;
  d.hWnd = w;
  d.uID = kIconId;
  return d;
}

bool TrayIcon::add(HICON icon, std::string_view tip) {
  remove();
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FormTrayWindow";
    RegisterClassW(&wc);
    registered = true;
  }
  window_ = CreateWindowExW(0, L"FormTrayWindow", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  // Messages sent during creation come before this line; proc finds no object for them and leaves
  // them to DefWindowProcW.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  NOTIFYICONDATAW d = recordFor(window_);
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = kCallback;
  d.hIcon = icon;
  std::wstring w = widen(tip);
  // Cuts a long tip to the size of the field and still ends it with a zero.
  lstrcpynW(d.szTip, w.c_str(), static_cast<int>(sizeof d.szTip / sizeof d.szTip[0]));
  return Shell_NotifyIconW(NIM_ADD, &d) != FALSE;
}

void TrayIcon::remove() {
  if (!window_) return;
  NOTIFYICONDATAW d = recordFor(window_);
  // The icon is deleted while its window still exists, since the window and the id together name
  // it to the shell.
  Shell_NotifyIconW(NIM_DELETE, &d);
  DestroyWindow(window_);
  window_ = nullptr;
}

}  // namespace platform::shell
