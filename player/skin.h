#pragma once
#include <windows.h>

#include "platform/forms/picture.h"

// The panel's pictures, drawn by our own code when the panel starts: body,
// title strip and displays, the pane strips, the knob, the normal and
// pressed faces of every button, the about box and the program's icon.
namespace marlowvane {

using platform::forms::Picture;

enum class Glyph { Open, Play, Rewind, Stop, Next, Previous, Search, Searching,
                   Menu, Close, Minimize, ShowHide, Collapse, Expand };

struct Face {
  Picture normal, pressed;
};

struct Skin {
  Picture panel;   // the whole client area of the control panel
  Picture strip;   // title strip of a pane, stretched over its width
  Picture knob;
  Face transport[6];
  Face search[2];     // idle, searching
  Face system[4];     // menu, close, minimise, show/hide
  Face collapse[2];   // [0] the pane is hidden (expand), [1] shown (collapse)
  Picture aboutIcon;
  Picture aboutBox;
  HICON icon = nullptr;

  Skin();
  ~Skin();
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;
};

constexpr int kAboutWidth = 5400, kAboutHeight = 3300;  // twips

}  // namespace marlowvane
