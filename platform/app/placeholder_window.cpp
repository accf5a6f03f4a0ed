/*
 * Registers a window class, shows one window and runs the message loop on the calling thread until
 * that window is destroyed, returning 1 if it could not be created.
 */
#include "platform/app/placeholder_window.h"

#include <windows.h>

#include "platform/text/wide.h"

namespace platform {

static LRESULT CALLBACK placeholderProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_DESTROY) {
    // Ends the loop in runPlaceholderWindow: GetMessageW returns 0 once it meets the quit message.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

int runPlaceholderWindow(const std::string& title) {
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = placeholderProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows takes a system colour as its index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"FormWindowClass";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, wc.lpszClassName, widen(title).c_str(), WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr, nullptr, inst, nullptr);
  if (!w) return 1;
  ShowWindow(w, SW_SHOWNORMAL);
  MSG msg;
  // Comparing with 0 also stops on -1, the error result.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace platform
