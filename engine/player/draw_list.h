#pragma once
#include <cstdint>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/player/clip.h"
#include "engine/render/pixel_store.h"

namespace engine {

// The frame as a flat list of things to draw, in order, with device
// matrices: what render() walks, and what two frames are compared by to
// find the pixels that changed.
struct DrawItem {
  enum class Kind : std::uint8_t {
    Shape,      // draw `shape`
    MaskShape,  // add `shape` to the mask being built
    MaskBegin,  // start building a mask one level deeper
    MaskApply,  // the mask is complete: what follows is drawn through it
    MaskEnd,    // back to the mask one level up
    GroupBegin, // what follows is drawn apart, to be blended in by `blend`
    GroupEnd,   // blend the group in
    Text,       // draw static text `shape` (an index into the movie's texts)
    EditText,   // draw `editText` as it is at `revision`
    Bitmap,     // draw a script's `bitmap` as it is at `revision`; `matrix` maps its pixels
  };
  Kind kind = Kind::Shape;
  std::uint32_t shape = 0;  // index into the movie's shapes, or its morphs
  bool morph = false;
  Drawing* drawing = nullptr;  // a script's drawing instead; `shape` holds its version
  std::uint16_t ratio = 0;  // of a morph
  std::uint8_t blend = 0;   // of a group
  // A group's filters, drawn over its layer; the serial stands for them in
  // comparisons, the box is the object's own in device pixels.
  const swf::FilterStack* filters = nullptr;
  std::uint32_t filterSerial = 0;
  IntRect filterBox;
  float filterScale = 1;
  Matrix matrix;  // shape twips to device pixels
  ColorTransform colorTransform;
  IntRect bounds;  // device pixels touched, for Shape, MaskShape, Text, EditText and filtered groups
  const engine::EditText* editText = nullptr;
  std::uint32_t revision = 0;
  const render::PixelStore* bitmap = nullptr;
  bool smooth = false;  // of a bitmap

  bool operator==(const DrawItem& o) const;
};

// Flattens the display tree of `root` under the view matrix, clipped to a
// device of width x height.
void buildDrawList(const Clip& root, const swf::Movie& movie, const Matrix& view, int width,
                   int height, std::vector<DrawItem>& out);

// The union of the areas where two draw lists may differ.
IntRect changedArea(const std::vector<DrawItem>& before, const std::vector<DrawItem>& after);

IntRect unite(const IntRect& a, const IntRect& b);
IntRect intersect(const IntRect& a, const IntRect& b);

}  // namespace engine
