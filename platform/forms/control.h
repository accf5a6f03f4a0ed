#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/forms/units.h"
#include "platform/forms/window.h"

namespace platform::forms {

class Container;

// A windowed control: a child window of a container (a Win32 control or a
// window class of our own), subclassed once so that its mouse and key
// events reach the callbacks below.
class Control : public Window {
 public:
  std::function<void(const Mouse&)> onMouseDown, onMouseMove, onMouseUp;
  // Set key to 0 to swallow the key.
  std::function<void(int& key, int shift)> onKeyDown;
  // The key filter: change ch, or set it to 0 to swallow the character.
  std::function<void(int& ch)> onKeyPress;

  // The control's name in the form, as the key handling of the programs
  // asks for the name of the focused control.
  const char* name() const { return name_; }
  Container& parent() const { return parent_; }

  void setFont(const Font& f);
  Color foreColor() const { return fore_; }
  void setForeColor(Color c);
  Color backColor() const { return back_; }
  void setBackColor(Color c);
  const std::string& tooltip() const { return tooltip_; }
  void setTooltip(std::string_view text);

  // The control that owns a window: the window itself, or the control that
  // holds it (the edit box inside an editable combo box).
  static Control* fromHandle(HWND w);
  // Name of the control that has the keyboard focus, "" if none of ours.
  static const char* focusedName();

  // Called by the container.
  virtual void command(int /*code*/) {}
  virtual bool drawItem(const DRAWITEMSTRUCT&) { return false; }
  HBRUSH ctlColor(HDC dc);

 protected:
  Control(Container& parent, const char* name);
  ~Control() override;
  void create(const wchar_t* windowClass, DWORD style, DWORD exStyle, Bounds at,
              std::string_view text, bool visible, bool enabled);
  // Routes another window's input to this control (and subclasses it).
  void adopt(HWND w);
  virtual LRESULT handleMessage(HWND w, UINT m, WPARAM wp, LPARAM lp);
  static LRESULT callPrevious(HWND w, UINT m, WPARAM wp, LPARAM lp);

  bool defaultBack_ = false;  // paint with the container's background

 private:
  static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp);
  Mouse mouseAt(HWND w, WPARAM wp, LPARAM lp) const;

  Container& parent_;
  const char* name_;
  Color fore_ = kDefaultColor;
  Color back_ = kDefaultColor;
  HBRUSH brush_ = nullptr;
  std::string tooltip_;
};

int shiftState();

}  // namespace platform::forms
