#pragma once
#include <cstdint>
#include <vector>

#include "engine/swf/shape.h"

namespace engine::swf {

// An edge as the records give it: styles are global 1-based numbers into
// the store's fills and lines, 0 for none.
struct RawEdge {
  std::uint32_t start = 0;  // index of its first point
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  bool curve = false;
};

// One style table of a shape (the first one, or one from StateNewStyles);
// later tables draw above earlier ones.
struct StyleLayer {
  std::uint32_t fillBase = 0, fillCount = 0, lineBase = 0, lineCount = 0;
};

struct DirectedEdge {
  TwipPoint from, to;
  std::uint32_t ref = 0;
};

// Working memory of the shape parser, kept from one shape to the next so
// that a movie of many shapes does not allocate for each.
struct ShapeScratch {
  std::vector<TwipPoint> points;  // the shape's own, from 0
  std::vector<RawEdge> edges;
  std::vector<StyleLayer> layers;
  std::vector<DirectedEdge> directed, grouped;
  std::vector<std::uint32_t> sideStyle, fillStart, lined, lineStart, lineOrder;
  std::vector<std::uint32_t> styleOf, groupStart, order;
  std::vector<std::uint8_t> used;
  std::vector<std::uint32_t> firstFree;
};

// Links the edges into closed contours per fill style (fill1 edges as given,
// fill0 edges reversed) and into polylines per line style, and appends the
// paths in drawing order: per layer, its fills, then its lines.
void buildPaths(ShapeScratch& scratch, ShapeStore& store);

// The edge records of a glyph: a SHAPE without style tables, as fonts store
// them. Edges follow the records' order; an edge not starting where the one
// before ended begins a new contour. Records cut short end the glyph where they stop.
bool readGlyphRecords(Reader& r, std::vector<RawEdge>& edges, std::vector<TwipPoint>& points);

}  // namespace engine::swf
