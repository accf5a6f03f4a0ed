#pragma once
#include <windows.h>

#include <functional>
#include <string>

// Drives real windows from a test: pumps messages through the forms' loop,
// types keys as the keyboard would and acts on dialogs that the code under
// test is showing (they run their own modal loops).
namespace uidriver {

// Runs messages for `ms` milliseconds.
void pump(int ms);
// Presses and releases `key` with the modifiers held (VK_CONTROL, VK_MENU, VK_SHIFT).
void press(UINT key, std::initializer_list<UINT> modifiers = {});
// The same without running messages, for use inside another modal loop
// (a menu or a dialog reads its own keys).
void inject(UINT key, std::initializer_list<UINT> modifiers = {});
// Gives a window the keyboard: foreground, active and the focus on `focus`.
void focus(HWND top, HWND focus);

// While the code under test is inside a modal loop, runs `act` once on the
// first visible top-level window of this thread with class `windowClass`
// (for example "#32770" for dialogs, "#32768" for menus). Returns a handle
// to stop waiting.
class WhenShown {
 public:
  WhenShown(const wchar_t* windowClass, std::function<void(HWND)> act, HWND except = nullptr);
  ~WhenShown();
  bool done() const { return done_; }

 private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD);
  std::wstring cls_;
  std::function<void(HWND)> act_;
  HWND except_;
  UINT_PTR timer_;
  bool done_ = false;
};

std::wstring windowText(HWND w);
// The text of every child window of a dialog, joined with newlines.
std::wstring dialogTexts(HWND dialog);

}  // namespace uidriver
