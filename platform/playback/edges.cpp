/*
 * Lets a window be sized and moved by its own margin. trackEdge turns the mouse position into an
 * Edge and changes the pointer only when that differs from the last one, which the caller keeps
 * and passes back. startSizeOrMove then hands a press at that edge to the system's own loop.
 */
#include "platform/playback/edges.h"

#include "platform/forms/container.h"

namespace platform::playback {

const char* edgeName(Edge e) {
  switch (e) {
    case Edge::Left: return "Left";
    case Edge::Right: return "Right";
    case Edge::Up: return "Up";
    case Edge::LeftUp: return "LeftUp";
    case Edge::RightUp: return "RightUp";
    case Edge::Down: return "Down";
    case Edge::LeftDown: return "LeftDown";
    case Edge::RightDown: return "RightDown";
    case Edge::Move: break;
  }
  return "Move";
}

Edge edgeAt(const RECT& window, POINT mouse) {
  const int kBand = forms::scaled(5);
  bool top = mouse.y < window.top + kBand;
  bool left = mouse.x < window.left + kBand;
  bool bottom = mouse.y > window.bottom - kBand;
  bool right = mouse.x > window.right - kBand;
  // With a window from 0 to 300 both ways at 96 DPI, the point (3, 2) lies in two bands and gives
  // LeftUp, while (3, 100) gives Left.
  if (top && left) return Edge::LeftUp;
  if (bottom && right) return Edge::RightDown;
  if (right && top) return Edge::RightUp;
  if (bottom && left) return Edge::LeftDown;
  if (left) return Edge::Left;
  if (right) return Edge::Right;
  if (top) return Edge::Up;
  if (bottom) return Edge::Down;
  return Edge::Move;
}

const wchar_t* edgeCursor(Edge e) {
  switch (e) {
    case Edge::LeftUp: case Edge::RightDown: return IDC_SIZENWSE;
    case Edge::RightUp: case Edge::LeftDown: return IDC_SIZENESW;
    case Edge::Left: case Edge::Right: return IDC_SIZEWE;
    case Edge::Up: case Edge::Down: return IDC_SIZENS;
    case Edge::Move: break;
  }
  return nullptr;
}

Edge trackEdge(HWND window, Edge previous) {
  POINT p;
  GetCursorPos(&p);
  Edge e = Edge::Move;
  if (WindowFromPoint(p) == window) {
    RECT r;
    GetWindowRect(window, &r);
    e = edgeAt(r, p);
  }
  if (e != previous) forms::setScreenPointer(edgeCursor(e));
  return e;
}

void startSizeOrMove(HWND window, Edge e) {
  // A capture held since the press would keep the mouse from the system's loop.
  ReleaseCapture();
  if (e == Edge::Move) {
    dragByCaption(window);
    return;
  }
  // SC_SIZE is 0xF000, so RightDown sends 0xF008.
  SendMessageW(window, WM_SYSCOMMAND, SC_SIZE + static_cast<int>(e), 0);
}

void dragByCaption(HWND window) {
  ReleaseCapture();
  SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

}  // namespace platform::playback
