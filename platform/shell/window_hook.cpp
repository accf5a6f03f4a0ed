/*
 * Puts WindowHook::proc in place of a window's procedure and keeps the hook object in a window
 * property, where proc looks it up for each message. attach stores the property before it switches
 * procedures, so the first message already finds its hook. detach undoes both, and attach begins
 * with it, so one object hooks one window at a time.
 */
#include "platform/shell/window_hook.h"

namespace platform::shell {

static const wchar_t kHookProp[] = L"FormWindowHook";

bool WindowHook::attach(HWND w) {
  detach();
  if (!IsWindow(w)) return false;
  window_ = w;
  SetPropW(w, kHookProp, this);
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowHook::proc)));
  return true;
}

void WindowHook::detach() {
  if (!window_) return;
  if (IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    RemovePropW(window_, kHookProp);
  }
  window_ = nullptr;
  previous_ = nullptr;
}

LRESULT WindowHook::callPrevious(UINT m, WPARAM wp, LPARAM lp) {
  return CallWindowProcW(previous_, window_, m, wp, lp);
}

LRESULT CALLBACK WindowHook::proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<WindowHook*>(GetPropW(w, kHookProp));
  if (!self) return DefWindowProcW(w, m, wp, lp);
  if (m == WM_NCDESTROY) {
    // WM_NCDESTROY is the last message a window gets. detach clears previous_, so the procedure is
    // copied first and can still be given the message.
    WNDPROC previous = self->previous_;
    self->detach();
    return CallWindowProcW(previous, w, m, wp, lp);
  }
  // Without an onMessage handler the window behaves as if it were not hooked.
  return self->onMessage ? self->onMessage(m, wp, lp) : self->callPrevious(m, wp, lp);
}

}  // namespace platform::shell
