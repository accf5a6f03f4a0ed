/*
 * Pumps the thread's messages, feeds keystrokes through SendInput and acts on windows that appear
 * while other code is blocked in a modal loop. For the last of these each WhenShown owns a thread
 * timer and enters itself in waiting; tick, called by whichever loop dispatches the timer, finds
 * the entry by its timer id and looks for the window. The list has no lock, so watchers belong on
 * one thread.
 */
#include "ui_driver.h"

#include <vector>

#include "platform/forms/message_loop.h"

namespace uidriver {

void pump(int ms) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    platform::forms::doEvents();
    // The signed difference keeps this test right when GetTickCount wraps round to 0 during the
    // wait.
    Sleep(5);
  } while (static_cast<int>(end - GetTickCount()) > 0);
  platform::forms::doEvents();
}

static void key(UINT vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = static_cast<WORD>(vk);
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

void inject(UINT vk, std::initializer_list<UINT> modifiers) {
  for (UINT m : modifiers) key(m, false);
  key(vk, false);
  key(vk, true);
  for (UINT m : modifiers) key(m, true);
}

void press(UINT vk, std::initializer_list<UINT> modifiers) {
  inject(vk, modifiers);
  pump(60);
}

void focus(HWND top, HWND target) {
  SetForegroundWindow(top);
  SetActiveWindow(top);
  SetFocus(target);
  pump(60);
}

static std::vector<WhenShown*> waiting;

WhenShown::WhenShown(const wchar_t* windowClass, std::function<void(HWND)> act, HWND except)
    : cls_(windowClass), act_(std::move(act)), except_(except) {
  // Without a window the system picks the timer id, which tick uses to tell the watchers apart.
  timer_ = SetTimer(nullptr, 0, 50, &WhenShown::tick);
  waiting.push_back(this);
}

WhenShown::~WhenShown() {
  KillTimer(nullptr, timer_);
  std::erase(waiting, this);
}

void CALLBACK WhenShown::tick(HWND, UINT, UINT_PTR id, DWORD) {
  for (WhenShown* w : waiting) {
    if (w->timer_ != id || w->done_) continue;
    struct Find {
      const wchar_t* cls;
      HWND except;
      HWND found;
    } f{w->cls_.c_str(), w->except_, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
          auto* f = reinterpret_cast<Find*>(p);
          wchar_t c[64];
          GetClassNameW(h, c, 64);
          if (h != f->except && IsWindowVisible(h) && lstrcmpW(c, f->cls) == 0) {
            f->found = h;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&f));
    if (!f.found) return;
    // Marked done and stopped before act runs, because act may pump messages and a further tick
    // would then act again. The loop is left straight afterwards, since act may also change
    // waiting.
    w->done_ = true;
    KillTimer(nullptr, id);
    w->act_(f.found);
    return;
  }
}

std::wstring windowText(HWND w) {
  wchar_t buf[1024];
  GetWindowTextW(w, buf, 1024);
  return buf;
}

std::wstring dialogTexts(HWND dialog) {
  std::wstring all;
  EnumChildWindows(
      dialog,
      [](HWND h, LPARAM p) -> BOOL {
        *reinterpret_cast<std::wstring*>(p) += windowText(h) + L"\n";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  return all;
}

}  // namespace uidriver
