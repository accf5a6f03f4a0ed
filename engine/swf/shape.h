#pragma once
#include <cstdint>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/swf/reader.h"

namespace engine::swf {

enum class FillKind : std::uint8_t { Solid, Linear, Radial, Focal, Bitmap };
enum class SpreadMode : std::uint8_t { Pad, Reflect, Repeat };

struct GradientStop {
  std::uint8_t ratio = 0;
  Rgba color;
};

struct Gradient {
  Matrix matrix;  // gradient square (-16384..16384) to shape twips
  std::uint32_t firstStop = 0;
  std::uint8_t stopCount = 0;
  SpreadMode spread = SpreadMode::Pad;
  bool linearRgb = false;
  float focal = 0;
};

struct BitmapFill {
  Matrix matrix;
  std::uint16_t bitmap = 0;
  bool repeat = true, smooth = true;
};

struct FillStyle {
  FillKind kind = FillKind::Solid;
  Rgba color;                // Solid
  std::uint32_t index = 0;   // into the gradients or bitmap fills
};

enum class CapStyle : std::uint8_t { Round, None, Square };
enum class JoinStyle : std::uint8_t { Round, Bevel, Miter };

struct LineStyle {
  std::uint16_t width = 0;  // twips; 0 is a hairline
  Rgba color;
  CapStyle startCap = CapStyle::Round, endCap = CapStyle::Round;
  JoinStyle join = JoinStyle::Round;
  bool noClose = false;
  bool fixedWidth = false;  // DefineShape4 "no scale" both ways: the width ignores the object's scale
  float miterLimit = 3;
  std::int32_t fill = -1;  // a fill style painting the stroke, else -1
};

struct TwipPoint {
  std::int32_t x = 0, y = 0;
  bool operator==(const TwipPoint&) const = default;
};

// One path ready to draw: a run of edge references, each
// (point index << 3 | new contour << 2 | curve << 1 | reversed). An edge
// starts at its point index and ends 1 (line) or 2 (curve) points later;
// a reversed edge is walked from its end to its start.
struct ShapePath {
  std::uint32_t firstRef = 0, refCount = 0;
  std::uint32_t style = 0;  // index into the movie's fills or lines
  bool line = false;
};

namespace edgeref {
constexpr std::uint32_t kReversed = 1, kCurve = 2, kNewContour = 4;
constexpr std::uint32_t point(std::uint32_t ref) { return ref >> 3; }
constexpr std::uint32_t kMaxPoints = 1u << 29;
}

// A point stored in 16 bits per axis from its shape's origin: most shapes
// span less than 65536 twips (3276 pixels), and points are most of a shape.
struct CompactPoint {
  std::uint16_t x = 0, y = 0;
};

// A shape turned once into per-style paths. All its data lives in the
// movie's pools; these are ranges into them. Edge references count points
// from firstPoint, in the compact pool or the wide one.
struct Shape {
  TwipRect bounds;
  bool nonZero = false;  // DefineShape4 asking for the winding rule
  bool compact = false;
  TwipPoint origin;  // of compact points
  std::uint32_t firstPoint = 0;
  std::uint32_t firstPath = 0, pathCount = 0;
};

// The pools every shape of a movie shares, so a small shape costs a few
// bytes of each instead of a handful of vectors.
struct ShapeStore {
  std::vector<TwipPoint> points;
  std::vector<CompactPoint> compactPoints;
  std::vector<std::uint32_t> refs;
  std::vector<ShapePath> paths;
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<Gradient> gradients;
  std::vector<GradientStop> stops;
  std::vector<BitmapFill> bitmapFills;

  TwipPoint point(const Shape& shape, std::uint32_t i) const {
    if (!shape.compact) return points[shape.firstPoint + i];
    const CompactPoint& c = compactPoints[shape.firstPoint + i];
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(shape.origin.x) + c.x),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(shape.origin.y) + c.y)};
  }
  std::size_t bytes() const;
};

// Reads what a movie needs of a shape before drawing it: the bounds and
// fill rule at the start of a DefineShape (version 1), DefineShape2, 3 or 4
// body after the character id. False when they are cut short or the first
// style table claims more styles than there are bytes left.
bool readShapeHeader(Reader r, int shapeVersion, Shape& out);

// The caps, join, scaling and closing flags a DefineShape4 or
// DefineMorphShape2 line style starts with, into either kind of line style;
// true when a fill style follows instead of a colour.
template <typename Style>
bool readStrokeFlags(Reader& r, Style& l) {
  auto cap = [](std::uint32_t v) { return v == 1 ? CapStyle::None : v == 2 ? CapStyle::Square : CapStyle::Round; };
  l.startCap = cap(r.ub(2));
  std::uint32_t join = r.ub(2);
  l.join = join == 1 ? JoinStyle::Bevel : join == 2 ? JoinStyle::Miter : JoinStyle::Round;
  bool hasFill = r.ub(1);
  bool noHScale = r.ub(1), noVScale = r.ub(1);
  l.fixedWidth = noHScale && noVScale;
  r.ub(1);  // pixel hinting: not drawn yet
  r.ub(5);
  l.noClose = r.ub(1);
  l.endCap = cap(r.ub(2));
  if (join == 2) l.miterLimit = r.fixed8();
  return hasFill;
}

// An edge record after its first bit (1: an edge, not a style change):
// from `pen`, through `control` for a curve, to `to`. Coordinates wrap
// rather than overflow.
struct EdgeRecord {
  bool curve = false;
  TwipPoint control, to;
};
EdgeRecord readEdgeRecord(Reader& r, TwipPoint pen);

// Parses such a body into `store`; false when the shape is damaged (the
// store is then left as it was).
struct ShapeScratch;
bool parseShape(Reader& r, int shapeVersion, ShapeStore& store, Shape& out, ShapeScratch& scratch);

}  // namespace engine::swf
