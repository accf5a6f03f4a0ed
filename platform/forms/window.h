#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/forms/units.h"

namespace platform::forms {

// A window handle with its geometry in twips: screen coordinates and the
// outer size for a top-level window, the parent's client area for a child.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND handle() const { return hwnd_; }

  Bounds bounds() const;
  int left() const { return bounds().left; }
  int top() const { return bounds().top; }
  int width() const { return bounds().width; }
  int height() const { return bounds().height; }
  void move(Bounds b);
  void setLeft(int twips);
  void setTop(int twips);
  void setWidth(int twips);
  void setHeight(int twips);

  bool visible() const { return hwnd_ && IsWindowVisible(hwnd_); }
  void setVisible(bool on);
  bool enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }
  void setEnabled(bool on) { EnableWindow(hwnd_, on); }
  void setFocus() { SetFocus(hwnd_); }
  bool focused() const { return hwnd_ && GetFocus() == hwnd_; }

  std::string text() const;
  void setText(std::string_view s);

 protected:
  HWND hwnd_ = nullptr;
};

}  // namespace platform::forms
