#pragma once
#include <windows.h>

namespace platform::shell {

// Brings a window to the front: top-most, and at once not top-most again.
void bringToFront(HWND w);
// Sets or clears top-most without moving or sizing the window.
void setTopMost(HWND w, bool on);
bool isTopMost(HWND w);
// Clips a window to its client area with a region, which hides its title
// bar, borders and menu bar; the menu's shortcuts still work. Call it again
// after the window's size changes.
void makeNoBorderForm(HWND w);

}  // namespace platform::shell
