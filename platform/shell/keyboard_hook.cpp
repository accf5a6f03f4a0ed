#include "platform/shell/keyboard_hook.h"

namespace platform::shell {

// A hook procedure has no context argument, hence the one active hook.
static KeyboardHook* active = nullptr;

bool KeyboardHook::install() {
  if (hook_) return true;
  if (active) return false;
  hook_ = SetWindowsHookExW(WH_KEYBOARD, proc, nullptr, GetCurrentThreadId());
  if (hook_) active = this;
  return hook_ != nullptr;
}

void KeyboardHook::remove() {
  if (!hook_) return;
  UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  active = nullptr;
}

LRESULT CALLBACK KeyboardHook::proc(int code, WPARAM wp, LPARAM lp) {
  // Bit 31 of the key data is set for a release.
  bool down = (static_cast<unsigned long long>(lp) & 0x80000000u) == 0;
  if (code == HC_ACTION && down && active && active->onKeyDown)
    active->onKeyDown(static_cast<int>(wp));
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace platform::shell
