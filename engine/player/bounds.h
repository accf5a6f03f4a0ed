#pragma once
#include "engine/geom/geometry.h"
#include "engine/player/clip.h"

namespace engine {

// A rectangle in twips that may be empty (nothing drawn).
struct Bounds {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty = true;

  void add(const Bounds& b);
  // The box around this one under `m`.
  Bounds transformed(const Matrix& m) const;
  bool contains(float x, float y) const { return !empty && x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A clip's coordinates to the stage's, through every parent.
Matrix worldMatrix(Clip& clip);

// What a clip draws, in its own coordinates.
Bounds contentBounds(const Clip& clip, const swf::Movie& movie);
// What one display object draws, in its parent's coordinates.
Bounds objectBounds(const DisplayObject& object, const swf::Movie& movie);

}  // namespace engine
