#pragma once
#include <windows.h>

namespace platform::playback {

// The part of a borderless window's margin under the mouse. The values are
// the system's sizing codes (SC_SIZE + code), Move none of them.
enum class Edge : int {
  Move = 0,
  Left = 1,
  Right = 2,
  Up = 3,
  LeftUp = 4,
  RightUp = 5,
  Down = 6,
  LeftDown = 7,
  RightDown = 8,
};

// "Left", "Right", "Up", "LeftUp", "RightUp", "Down", "LeftDown", "RightDown", "Move".
const char* edgeName(Edge e);

// The edge of `window` (screen pixels) that the mouse is within 5 pixels of,
// corners first; Move when it is near none.
Edge edgeAt(const RECT& window, POINT mouse);

// The sizing pointer for an edge (a system cursor name), null for Move.
const wchar_t* edgeCursor(Edge e);

// What ResizeTimer does every 50 ms: the edge under the mouse when the mouse
// is over `window` itself (its margin), else Move. The program's mouse
// pointer follows when the edge differs from `previous`.
Edge trackEdge(HWND window, Edge previous);

// After a left press on the margin: runs the system's size loop from that
// edge, or for Move the move loop, until the button is released.
void startSizeOrMove(HWND window, Edge e);

// Drags the whole window by a press anywhere, as if on its caption.
void dragByCaption(HWND window);

}  // namespace platform::playback
