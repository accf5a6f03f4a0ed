#pragma once
#include <cstdint>
#include <vector>

#include "engine/swf/reader.h"
#include "engine/swf/shape.h"

namespace engine::swf {

struct ShapeScratch;

struct MorphGradientStop {
  std::uint8_t startRatio = 0, endRatio = 0;
  Rgba startColor, endColor;
};

// A fill style with its start and end values; what does not morph (kind,
// spread, bitmap id) is shared.
struct MorphFillStyle {
  FillKind kind = FillKind::Solid;
  Rgba startColor, endColor;  // Solid
  Matrix startMatrix, endMatrix;  // gradient square or bitmap to shape twips
  std::uint32_t firstStop = 0;  // into the definition's stops
  std::uint8_t stopCount = 0;
  SpreadMode spread = SpreadMode::Pad;
  bool linearRgb = false;
  float startFocal = 0, endFocal = 0;
  std::uint16_t bitmap = 0;
  bool repeat = true, smooth = true;
};

struct MorphLineStyle {
  std::uint16_t startWidth = 0, endWidth = 0;
  Rgba startColor, endColor;
  CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  bool noClose = false;
  bool fixedWidth = false;
  float miterLimit = 3;
  std::int32_t fill = -1;  // a fill of the definition painting the stroke, else -1
};

// An edge of the start records and its partner in the end records, in
// absolute twips. When either side is a curve both are: a straight side
// gets its midpoint as control point, so the pair interpolates.
struct MorphEdge {
  TwipPoint startFrom, startControl, startTo;
  TwipPoint endFrom, endControl, endTo;
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;  // 1-based into fills and lines, 0 none
  bool curve = false;
};

// A DefineMorphShape or DefineMorphShape2 read once; morphAt() makes the
// shape of any ratio from it.
struct MorphDefinition {
  TwipRect startBounds, endBounds;
  std::vector<MorphFillStyle> fills;  // the style table's, then the strokes' own
  std::uint32_t fillCount = 0;        // those of the style table
  std::vector<MorphGradientStop> stops;
  std::vector<MorphLineStyle> lines;
  std::vector<MorphEdge> edges;
};

// The start and end bounds at the start of a body after the character id
// (version 1: DefineMorphShape, 2: DefineMorphShape2); false when cut short.
bool readMorphHeader(Reader r, TwipRect& start, TwipRect& end);

// Reads a whole body; false when it is damaged (`out` is then empty).
bool parseMorphShape(Reader r, int version, MorphDefinition& out);

// The shape at `ratio` (0 the start, 65535 the end): its styles and paths
// replace whatever `store` held, and `out` ranges over them.
void morphAt(const MorphDefinition& d, std::uint16_t ratio, ShapeScratch& scratch, ShapeStore& store, Shape& out);

// The bounds at `ratio`: every point of the morphed shape lies between its
// start and end bounds in the same proportion.
TwipRect morphBounds(const TwipRect& start, const TwipRect& end, std::uint16_t ratio);

}  // namespace engine::swf
