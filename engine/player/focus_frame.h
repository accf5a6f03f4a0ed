#pragma once
#include "engine/geom/geometry.h"
#include "engine/render/surface.h"

namespace engine {

// The yellow frame Flash Player draws around the object with keyboard
// focus: three pixels wide, inside the object's box on the screen (the box
// of its rotated or scaled bounds), with soft edges.
struct FocusFrame {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels
  bool shown = false;

  bool operator==(const FocusFrame&) const = default;
  // The whole pixels it touches (empty when not shown).
  IntRect area() const;
};

void drawFocusFrame(render::Surface& target, const FocusFrame& frame, const IntRect& clip);

}  // namespace engine
