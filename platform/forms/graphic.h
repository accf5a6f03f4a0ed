#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/units.h"

namespace platform::forms {

class Container;
class Window;

// A windowless control (label, image, shape, line): a rectangle of its
// container that the container paints and hit-tests. Having no window keeps
// the skinned panels cheap and lets the form's own window sit under them.
class Graphic {
 public:
  Graphic(const Graphic&) = delete;
  Graphic& operator=(const Graphic&) = delete;
  virtual ~Graphic();

  std::function<void(const Mouse&)> onMouseDown, onMouseMove, onMouseUp;
  std::function<void()> onClick, onDblClick;

  Container& parent() const { return parent_; }
  Bounds bounds() const { return at_; }
  int left() const { return at_.left; }
  int top() const { return at_.top; }
  int width() const { return at_.width; }
  int height() const { return at_.height; }
  void move(Bounds b);
  void setLeft(int twips) { move({twips, at_.top, at_.width, at_.height}); }
  void setTop(int twips) { move({at_.left, twips, at_.width, at_.height}); }
  void setWidth(int twips) { move({at_.left, at_.top, twips, at_.height}); }
  void setHeight(int twips) { move({at_.left, at_.top, at_.width, twips}); }

  bool visible() const { return visible_; }
  void setVisible(bool on);
  const std::string& tooltip() const { return tooltip_; }
  void setTooltip(std::string_view text);
  HCURSOR mousePointer() const { return pointer_; }
  void setMousePointer(HCURSOR c) { pointer_ = c; }

  // Pixel rectangle in the container's client area.
  RECT pixelRect() const;
  virtual void paint(HDC dc, const RECT& px) = 0;
  // Shapes and lines let the mouse through to what lies under them.
  virtual bool takesMouse() const { return true; }
  // The window that Alt and `ch` give the focus to (a label's control).
  virtual Window* mnemonicTarget(wchar_t /*ch*/) const { return nullptr; }

 protected:
  Graphic(Container& parent, Bounds at, bool visible, std::string_view tooltip);
  void invalidate();

 private:
  void syncTool();

  Container& parent_;
  Bounds at_;
  bool visible_;
  std::string tooltip_;
  HCURSOR pointer_ = nullptr;
};

}  // namespace platform::forms
