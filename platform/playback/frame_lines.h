#pragma once
#include "platform/forms/shape.h"

namespace platform::playback {

// The frame of a borderless playback window: three one-pixel rectangles
// nested in the 4-pixel margin around the Flash control, at 15, 30 and 45
// twips from the window edge.
class FrameLines {
 public:
  FrameLines(forms::Container& window, forms::Color outer, forms::Color middle,
             forms::Color inner);

  // Places and shows the lines for a window of this size (twips).
  void draw(int windowWidth, int windowHeight);
  const forms::Shape& line(int i) const { return lines_[i]; }

 private:
  forms::Shape lines_[3];
};

// The Flash control's margin in the playback window: 60 twips on each side.
constexpr int kFlashInset = 60;

// Fits a control into its window with that margin (FixWindows).
void fitInside(forms::Window& control, int windowWidth, int windowHeight);

}  // namespace platform::playback
