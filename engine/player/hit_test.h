#pragma once
#include "engine/geom/geometry.h"
#include "engine/player/clip.h"

namespace engine {

// Whether a point falls on what something draws: its shapes' fills and
// strokes, not their boxes. A round button reacts only over its circle, a
// clip with onPress only over its picture, hitTest with its shape flag
// sees a maze's walls and not the whole maze. Text is hit over its box,
// morph shapes over theirs. `shownOnly`: what the mouse can reach, not
// what a mask hides (hitTest looks through masks).

// `p` in the shape's own twips.
bool shapeHit(const swf::ShapeStore& store, const swf::Shape& shape, Point p);
// `p` in the clip's own twips: its drawing or any visible object in it.
bool clipHit(const Clip& clip, const swf::Movie& movie, Point p, int nesting = 0, bool shownOnly = false);
// `p` in the object's parent's twips.
bool objectHit(const DisplayObject& object, const swf::Movie& movie, Point p, int nesting = 0, bool shownOnly = false);
// Whether a mask layer of `clip` over the object's depth has nothing at
// `p` (in `clip`'s twips): what a mask hides takes no clicks.
bool maskedOut(const Clip& clip, const DisplayObject& object, const swf::Movie& movie, Point p, int nesting = 0);
// A button's hit area (its hit-test state's shapes); `p` in its parent's twips.
bool buttonHit(const DisplayObject& button, const swf::Movie& movie, Point p);

// The topmost clip whose own picture shows under `p` (in `clip`'s twips):
// the innermost clip holding the shape, drawing or text hit, never `skip`
// or anything inside it. Null when nothing is hit.
const Clip* clipAt(const Clip& clip, const swf::Movie& movie, Point p, ClipId skip, int nesting = 0);

}  // namespace engine
