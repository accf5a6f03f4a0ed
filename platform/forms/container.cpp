/*
 * Runs the window behind forms and frames. Windows messages enter through proc, which finds the
 * object in the window's user data and hands them to handleMessage; from there they go to
 * painting, mouse routing, timers or the windowed control they concern. Windowless graphics share
 * one list that serves both drawing and hit testing, in opposite directions, so what is drawn on
 * top is also what the mouse finds first. The lists hold plain pointers that are not deleted here,
 * so a graphic or timer must be removed before it dies.
 */
#include "platform/forms/container.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/forms/control.h"
#include "platform/forms/font.h"
#include "platform/forms/graphic.h"
#include "platform/forms/picture.h"
#include "platform/forms/timer.h"
#include "platform/text/wide.h"

namespace platform::forms {

static const wchar_t kClassName[] = L"FormWindowClass";
// Shared by every container; null leaves the choice to the graphic or window under the mouse.
static const wchar_t* screenPointer = nullptr;

void setScreenPointer(const wchar_t* systemCursor) {
  screenPointer = systemCursor;
  POINT p;
  GetCursorPos(&p);
  SetCursorPos(p.x, p.y);  // makes the window under the mouse ask for its cursor again
}

static void registerClass() {
  // The class needs registering once per process, so later containers skip all of this.
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);
  done = true;
}

void Container::create(DWORD exStyle, DWORD style, HWND parent, Bounds at,
                       std::string_view caption, Color back) {
  registerClass();
  // The window does not exist yet, so this only makes the brush that the first paint will need.
  setBackColor(back == kDefaultColor ? systemColor(COLOR_BTNFACE) : back);
  // WS_CLIPCHILDREN keeps the container's own painting from covering its child windows.
  hwnd_ = CreateWindowExW(exStyle, kClassName, widen(caption).c_str(), style | WS_CLIPCHILDREN,
                          toPixels(at.left), toPixels(at.top), toPixels(at.width),
                          toPixels(at.height), parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The object is stored before the procedure is switched, so proc can find it from its first
  // message on. Messages sent during creation go to DefWindowProcW and never reach handleMessage.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Container::proc));
}

Container::~Container() {
  if (hwnd_) {
    // Cleared first, so that messages sent while the window is being destroyed go to
    // DefWindowProcW and not to an object whose derived part is already gone.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  if (tooltips_) DestroyWindow(tooltips_);
  if (brush_) DeleteObject(brush_);
}

void Container::setBackColor(Color c) {
  back_ = c;
  if (brush_) DeleteObject(brush_);
  brush_ = CreateSolidBrush(colorRef(c));
  // No erase is asked for, because paint fills the whole dirty area itself.
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void Container::setPicture(const Picture* p) {
  picture_ = p;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void Container::remove(Graphic* g) {
  graphics_.erase(std::remove(graphics_.begin(), graphics_.end(), g), graphics_.end());
  // A graphic may go away while a button is held on it; the next mouse message would otherwise use
  // the dead pointer.
  if (captured_ == g) captured_ = nullptr;
}

void Container::remove(Timer* t) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
}

void Container::invalidate(const Bounds& b) {
  if (!hwnd_) return;
  // For a box 20 pixels wide at 10, the rectangle runs from 9 up to, but not including, 32.
  int l = toPixels(b.left), t = toPixels(b.top);
  // Borders and lines may reach one pixel past the box.
  RECT r{l - 1, t - 1, l + toPixels(b.width) + 2, t + toPixels(b.height) + 2};
  InvalidateRect(hwnd_, &r, FALSE);
}

// Controls in nested frames share the one tooltip window kept by the root container. If the root
// window has no user data, this container keeps it instead. With create false the result may be
// null.
HWND Container::tooltips(bool create) {
  HWND root = GetAncestor(hwnd_, GA_ROOT);
  auto* top = reinterpret_cast<Container*>(GetWindowLongPtrW(root, GWLP_USERDATA));
  if (!top) top = this;
  if (!top->tooltips_ && create) {
    top->tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, root,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
    // Setting a maximum width also lets long tips break into several lines.
    SendMessageW(top->tooltips_, TTM_SETMAXTIPWIDTH, 0, 600);
  }
  return top->tooltips_;
}

LRESULT CALLBACK Container::proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<Container*>(GetWindowLongPtrW(w, GWLP_USERDATA));
  return self ? self->handleMessage(m, wp, lp) : DefWindowProcW(w, m, wp, lp);
}

// The dirty rectangle is drawn into one bitmap and copied at once, so the
// labels over a skin picture never flicker.
void Container::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  const RECT& dirty = ps.rcPaint;
  // The dirty rectangle can be empty, and a bitmap needs at least one pixel each way.
  int w = std::max<LONG>(dirty.right - dirty.left, 1), h = std::max<LONG>(dirty.bottom - dirty.top, 1);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  // Shifts the origin so that everything can draw in client coordinates: with dirty.left at 40,
  // client x 40 lands on bitmap x 0. The final BitBlt reads the bitmap in the same coordinates.
  SetViewportOrgEx(mem, -dirty.left, -dirty.top, nullptr);
  RECT client;
  GetClientRect(hwnd_, &client);
  FillRect(mem, &client, brush_);
  if (picture_) picture_->draw(mem, client, false);
  // Drawn in the order they were added, so later graphics cover earlier ones. The test allows one
  // extra pixel around each, as lines may reach past their box.
  for (Graphic* g : graphics_) {
    RECT r = g->pixelRect(), overlap;
    InflateRect(&r, 1, 1);
    if (g->visible() && IntersectRect(&overlap, &r, &dirty)) g->paint(mem, g->pixelRect());
  }
  BitBlt(dc, dirty.left, dirty.top, w, h, mem, dirty.left, dirty.top, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a device context.
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  EndPaint(hwnd_, &ps);
}

// Searches from the last added to the first, the reverse of painting. Null means the point belongs
// to the container itself.
Graphic* Container::graphicAt(int x, int y) const {
  for (auto it = graphics_.rbegin(); it != graphics_.rend(); ++it) {
    Graphic* g = *it;
    POINT p{x, y};
    RECT r = g->pixelRect();
    if (g->visible() && g->takesMouse() && PtInRect(&r, p)) return g;
  }
  return nullptr;
}

static int buttonOf(UINT m, WPARAM wp) {
  switch (m) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return kLeftButton;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return kRightButton;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return kMiddleButton;
    default:
      // A move reports all the buttons held, so left and right together give both flags; a press
      // or release names just its own button.
      return (wp & MK_LBUTTON ? kLeftButton : 0) | (wp & MK_RBUTTON ? kRightButton : 0) |
             (wp & MK_MBUTTON ? kMiddleButton : 0);
  }
}

// A press captures the mouse for the control under it, so that its release
// reaches the same control wherever the mouse went.
void Container::mouse(UINT m, WPARAM wp, LPARAM lp) {
  // Captured moves can lie left of or above the window, so the words are read as signed: 0xFFFB is
  // -5, not 65531.
  int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
  bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
              m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
  bool up = m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP;
  Graphic* g = captured_ ? captured_ : graphicAt(x, y);
  // A second button pressed while a graphic holds the capture keeps going to that graphic.
  if (down && !captured_) {
    captured_ = g;
    SetCapture(hwnd_);
  }
  Mouse e{buttonOf(m, wp), shiftState(), toTwips(x), toTwips(y)};
  // Graphics get positions relative to their own corner: 600 twips in the container is 150 in a
  // graphic whose left is 450.
  if (g) {
    e.x -= g->left();
    e.y -= g->top();
  }
  auto& onDown = g ? g->onMouseDown : onMouseDown;
  auto& onMove = g ? g->onMouseMove : onMouseMove;
  auto& onUp = g ? g->onMouseUp : onMouseUp;
  if (down && onDown) onDown(e);
  if (m == WM_MOUSEMOVE && onMove) onMove(e);
  if (up) {
    // On a release, wp holds the buttons still down, so capture ends only with the last one. The
    // local g still names the target for the handlers below.
    if (!(wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
      captured_ = nullptr;
      ReleaseCapture();
    }
    if (onUp) onUp(e);
    // Dragging off a graphic before letting go cancels its click; the release itself is still
    // reported.
    bool inside = !g || graphicAt(x, y) == g;
    auto& click = g ? g->onClick : onClick;
    if (m == WM_LBUTTONUP && inside && click) click();
  }
  // The second press of a double click has already run onMouseDown above; its release brings
  // another click.
  if (m == WM_LBUTTONDBLCLK) {
    auto& dbl = g ? g->onDblClick : onDblClick;
    if (dbl) dbl();
  }
}

// The application-wide pointer wins over a graphic's own. False leaves the cursor to the default
// handling.
bool Container::setCursor() {
  if (screenPointer) {
    SetCursor(LoadCursorW(nullptr, screenPointer));
    return true;
  }
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(hwnd_, &p);
  Graphic* g = graphicAt(p.x, p.y);
  if (g && g->mousePointer()) {
    SetCursor(g->mousePointer());
    return true;
  }
  return false;
}

LRESULT Container::handleMessage(UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased; a real erase before paint would bring back the flicker.
      return 1;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
      mouse(m, wp, lp);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture can also be taken by another window, in which case no release arrives to clear the
      // target.
      captured_ = nullptr;
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(lp) == HTCLIENT && reinterpret_cast<HWND>(wp) == hwnd_ && setCursor()) return TRUE;
      // A child window passes this message to its parent first, so answering here puts the
      // application's pointer over windowed controls too.
      if (LOWORD(lp) == HTCLIENT && screenPointer) {
        SetCursor(LoadCursorW(nullptr, screenPointer));
        return TRUE;
      }
      break;
    case WM_TIMER:
      // The timer id is the object's address. Looking it up in the list means that a WM_TIMER left
      // in the queue by a removed timer calls nothing, and returning at once after tick lets its
      // handler change the list.
      for (Timer* t : timers_)
        if (reinterpret_cast<WPARAM>(t) == wp) {
          t->tick();
          return 0;
        }
      break;
    case WM_COMMAND:
      // The high word is the notification code. A command that matches no known control goes on to
      // DefWindowProcW.
      if (Control* c = Control::fromHandle(reinterpret_cast<HWND>(lp))) {
        c->command(HIWORD(wp));
        return 0;
      }
      break;
    case WM_DRAWITEM:
      if (Control* c = Control::fromHandle(reinterpret_cast<DRAWITEMSTRUCT*>(lp)->hwndItem))
        if (c->drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
      // The brush returned paints the control's background; a null one leaves the system's
      // colours.
      if (Control* c = Control::fromHandle(reinterpret_cast<HWND>(lp)))
        if (HBRUSH b = c->ctlColor(reinterpret_cast<HDC>(wp))) return reinterpret_cast<LRESULT>(b);
      break;
  }
  return DefWindowProcW(hwnd_, m, wp, lp);
}

}  // namespace platform::forms
