#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/forms/units.h"
#include "platform/forms/window.h"

namespace platform::forms {

class Graphic;
class Picture;
class Timer;

// A window that holds controls: a form or a frame. It paints its background,
// its picture and the windowless controls (labels, images, shapes, lines)
// itself, routes their mouse events, and passes the notifications of its
// windowed controls on to them.
class Container : public Window {
 public:
  std::function<void(const Mouse&)> onMouseDown, onMouseMove, onMouseUp;
  std::function<void()> onClick, onDblClick;

  Color backColor() const { return back_; }
  void setBackColor(Color c);
  // Drawn unscaled at the top left; the caller keeps the picture alive.
  void setPicture(const Picture* p);

  // For the controls themselves.
  void add(Graphic* g) { graphics_.push_back(g); }
  const std::vector<Graphic*>& graphics() const { return graphics_; }
  void remove(Graphic* g);
  void add(Timer* t) { timers_.push_back(t); }
  void remove(Timer* t);
  void invalidate(const Bounds& b);
  HBRUSH backBrush() const { return brush_; }
  // The tooltip window of the top-level form, made on first need.
  HWND tooltips(bool create = true);

 protected:
  Container() = default;
  ~Container() override;
  void create(DWORD exStyle, DWORD style, HWND parent, Bounds at, std::string_view caption,
              Color back);
  virtual LRESULT handleMessage(UINT m, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp);
  void paint();
  Graphic* graphicAt(int x, int y) const;
  void mouse(UINT m, WPARAM wp, LPARAM lp);
  bool setCursor();

  std::vector<Graphic*> graphics_;
  std::vector<Timer*> timers_;
  Graphic* captured_ = nullptr;
  const Picture* picture_ = nullptr;
  Color back_ = kDefaultColor;
  HBRUSH brush_ = nullptr;
  HWND tooltips_ = nullptr;
};

// The application's mouse pointer (a system cursor such as IDC_SIZENWSE, or
// null for each window's own), shown over every form like a screen-wide setting.
void setScreenPointer(const wchar_t* systemCursor);

}  // namespace platform::forms
