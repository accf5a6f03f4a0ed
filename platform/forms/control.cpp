/*
 * Subclasses child windows so that their mouse and key messages become callbacks. create makes the
 * window and passes it to adopt, which stores the object and the old window procedure as window
 * properties and installs proc. From then on proc finds the object through its property and calls
 * the virtual handleMessage, which runs the callbacks and passes on what they don't swallow
 * through callPrevious. Colours take another path: the setters store them and force a repaint, and
 * ctlColor applies them.
 */
#include "platform/forms/control.h"

#include "platform/forms/container.h"
#include "platform/forms/font.h"
#include "platform/forms/tooltip.h"
#include "platform/text/wide.h"

namespace platform::forms {

static const wchar_t kControlProp[] = L"FormControl";
static const wchar_t kPreviousProp[] = L"FormPreviousProc";

int shiftState() {
  return (GetKeyState(VK_SHIFT) < 0 ? kShiftMask : 0) |
         (GetKeyState(VK_CONTROL) < 0 ? kCtrlMask : 0) | (GetKeyState(VK_MENU) < 0 ? kAltMask : 0);
}

Control::Control(Container& parent, const char* name) : parent_(parent), name_(name ? name : "") {}

// The tooltip entry is keyed by the window handle, so it goes while that handle is still valid.
// The brush is deleted after the window because ctlColor hands it out for painting.
Control::~Control() {
  if (hwnd_) {
    setTool(parent_.tooltips(false), parent_.handle(), reinterpret_cast<UINT_PTR>(hwnd_), nullptr, "");
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  if (brush_) DeleteObject(brush_);
}

void Control::create(const wchar_t* windowClass, DWORD style, DWORD exStyle, Bounds at,
                     std::string_view text, bool visible, bool enabled) {
  static int nextId = 100;
  hwnd_ = CreateWindowExW(exStyle, windowClass, widen(text).c_str(),
                          style | WS_CHILD | (visible ? WS_VISIBLE : 0) | (enabled ? 0 : WS_DISABLED),
                          toPixels(at.left), toPixels(at.top), toPixels(at.width),
                          toPixels(at.height), parent_.handle(),
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)),
                          GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return;
  setFont({});
  adopt(hwnd_);
}

// Adopt a window only once: a second call would record proc as its own predecessor, and
// callPrevious would recurse without end. Both properties are set before the procedure is swapped
// because proc depends on them.
void Control::adopt(HWND w) {
  SetPropW(w, kControlProp, this);
  SetPropW(w, kPreviousProp, reinterpret_cast<HANDLE>(GetWindowLongPtrW(w, GWLP_WNDPROC)));
  SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::proc));
}

Control* Control::fromHandle(HWND w) {
  return w ? static_cast<Control*>(GetPropW(w, kControlProp)) : nullptr;
}

const char* Control::focusedName() {
  Control* c = fromHandle(GetFocus());
  return c ? c->name() : "";
}

LRESULT Control::callPrevious(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropW(w, kPreviousProp));
  return previous ? CallWindowProcW(previous, w, m, wp, lp) : DefWindowProcW(w, m, wp, lp);
}

LRESULT CALLBACK Control::proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  Control* c = fromHandle(w);
  // This is the last message a window gets. The old procedure must run before the properties go,
  // as callPrevious looks it up in one of them.
  if (m == WM_NCDESTROY) {
    LRESULT r = callPrevious(w, m, wp, lp);
    RemovePropW(w, kControlProp);
    RemovePropW(w, kPreviousProp);
    return r;
  }
  return c ? c->handleMessage(w, m, wp, lp) : callPrevious(w, m, wp, lp);
}

Mouse Control::mouseAt(HWND w, WPARAM wp, LPARAM lp) const {
  // The casts to short keep the sign: with the mouse captured, a point 5 pixels left of the window
  // arrives as 65531 and becomes -5.
  POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  if (w != hwnd_) MapWindowPoints(w, hwnd_, &p, 1);
  int button = (wp & MK_LBUTTON ? kLeftButton : 0) | (wp & MK_RBUTTON ? kRightButton : 0) |
               (wp & MK_MBUTTON ? kMiddleButton : 0);
  return {button, shiftState(), toTwips(p.x), toTwips(p.y)};
}

LRESULT Control::handleMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_KEYDOWN:
      if (onKeyDown) {
        int key = static_cast<int>(wp);
        onKeyDown(key, shiftState());
        if (!key) return 0;
        wp = static_cast<WPARAM>(key);
      }
      break;
    case WM_CHAR:
      if (onKeyPress) {
        int ch = static_cast<int>(wp);
        onKeyPress(ch);
        if (!ch) return 0;
        wp = static_cast<WPARAM>(ch);
      }
      break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: {
      // The window handles the click before the callback runs; for WM_MOUSEMOVE the callback comes
      // first.
      LRESULT r = callPrevious(w, m, wp, lp);
      Mouse e = mouseAt(w, wp, lp);
      e.button = m == WM_LBUTTONDOWN ? kLeftButton : m == WM_RBUTTONDOWN ? kRightButton : kMiddleButton;
      if (onMouseDown) onMouseDown(e);
      return r;
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
      LRESULT r = callPrevious(w, m, wp, lp);
      Mouse e = mouseAt(w, wp, lp);
      // The released button is no longer in wp, so the message has to name it.
      e.button = m == WM_LBUTTONUP ? kLeftButton : m == WM_RBUTTONUP ? kRightButton : kMiddleButton;
      if (onMouseUp) onMouseUp(e);
      return r;
    }
    case WM_MOUSEMOVE:
      if (onMouseMove) onMouseMove(mouseAt(w, wp, lp));
      break;
  }
  return callPrevious(w, m, wp, lp);
}

void Control::setFont(const Font& f) {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle(f)), TRUE);
}

void Control::setForeColor(Color c) {
  fore_ = c;
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::setBackColor(Color c) {
  back_ = c;
  if (brush_) DeleteObject(brush_);
  brush_ = c == kDefaultColor ? nullptr : CreateSolidBrush(colorRef(c));
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// Null means that no colour was set here. Otherwise the background is the control's own brush,
// then the container's if defaultBack_ is set, then the system window colour. With only a red text
// colour set and defaultBack_ false, the text is red on COLOR_WINDOW. The text background colour
// follows the same choice, so the cells behind the letters match the brush.
HBRUSH Control::ctlColor(HDC dc) {
  HBRUSH b = brush_ ? brush_ : defaultBack_ ? parent_.backBrush() : nullptr;
  if (fore_ == kDefaultColor && !b) return nullptr;
  if (fore_ != kDefaultColor) SetTextColor(dc, colorRef(fore_));
  if (!b) b = GetSysColorBrush(COLOR_WINDOW);
  SetBkColor(dc, colorRef(brush_ ? back_ : defaultBack_ ? parent_.backColor() : systemColor(COLOR_WINDOW)));
  return b;
}

void Control::setTooltip(std::string_view text) {
  tooltip_ = text;
  HWND tips = parent_.tooltips(!text.empty());
  setTool(tips, parent_.handle(), reinterpret_cast<UINT_PTR>(hwnd_), nullptr, text);
}

}  // namespace platform::forms
