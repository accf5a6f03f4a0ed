#include "platform/playback/frame_lines.h"

#include <algorithm>

#include "platform/forms/window.h"

namespace platform::playback {

using forms::ShapeArgs;

static ShapeArgs lineArgs(forms::Color c) {
  ShapeArgs a;
  a.borderColor = c;
  a.visible = false;  // hidden until the first draw
  return a;
}

FrameLines::FrameLines(forms::Container& window, forms::Color outer, forms::Color middle,
                       forms::Color inner)
    : lines_{{window, lineArgs(outer)}, {window, lineArgs(middle)}, {window, lineArgs(inner)}} {}

void FrameLines::draw(int windowWidth, int windowHeight) {
  for (int i = 0; i < 3; ++i) {
    int at = 15 * (i + 1);
    lines_[i].move({at, at, windowWidth - 2 * at, windowHeight - 2 * at});
    lines_[i].setVisible(true);
  }
}

void fitInside(forms::Window& control, int windowWidth, int windowHeight) {
  // A window shrunk below the margins keeps a control of no size, never a negative one.
  control.move({kFlashInset, kFlashInset, std::max(0, windowWidth - 2 * kFlashInset),
                std::max(0, windowHeight - 2 * kFlashInset)});
}

}  // namespace platform::playback
