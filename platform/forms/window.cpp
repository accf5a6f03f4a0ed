/*
 * Carries out window operations in twips by converting to and from the system's pixels at each
 * call. Nothing is cached, so the system's window holds the only state.
 */
#include "platform/forms/window.h"

#include "platform/text/wide.h"

namespace platform::forms {

Window::~Window() {
  if (hwnd_) DestroyWindow(hwnd_);
}

static bool isChild(HWND w) { return (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) != 0; }

Bounds Window::bounds() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  // Passing the rectangle as two points maps both corners into the parent's client area, the space
  // in which MoveWindow places a child.
  if (isChild(hwnd_)) MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return {toTwips(r.left), toTwips(r.top), toTwips(r.right - r.left), toTwips(r.bottom - r.top)};
}

void Window::move(Bounds b) {
  MoveWindow(hwnd_, toPixels(b.left), toPixels(b.top), toPixels(b.width), toPixels(b.height), TRUE);
}

void Window::setLeft(int twips) { Bounds b = bounds(); b.left = twips; move(b); }
void Window::setTop(int twips) { Bounds b = bounds(); b.top = twips; move(b); }
void Window::setWidth(int twips) { Bounds b = bounds(); b.width = twips; move(b); }
void Window::setHeight(int twips) { Bounds b = bounds(); b.height = twips; move(b); }

void Window::setVisible(bool on) {
  if (on != visible()) ShowWindow(hwnd_, on ? (isChild(hwnd_) ? SW_SHOWNA : SW_SHOW) : SW_HIDE);
}

std::string Window::text() const {
  // The length leaves out the terminator, hence the extra one; the count that GetWindowTextW
  // returns then trims it, down to an empty string for no text.
  std::wstring w(static_cast<size_t>(GetWindowTextLengthW(hwnd_)) + 1, L'\0');
  w.resize(static_cast<size_t>(GetWindowTextW(hwnd_, w.data(), static_cast<int>(w.size()))));
  return narrow(w);
}

void Window::setText(std::string_view s) { SetWindowTextW(hwnd_, widen(s).c_str()); }

}  // namespace platform::forms
