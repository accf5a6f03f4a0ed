/*
 * Turns a shape definition's bytes into entries of the movie's shared pools. parseShape reads the
 * bounds and the first style tables, then walks the bit-packed edge records, which can bring
 * further style tables, gathering points, edges and layers in the scratch. Styles enter the pools
 * while reading; points and paths follow only once the records are accepted. The pools grow by
 * appending, so a damaged shape is undone by cutting them back to their earlier sizes. Glyph
 * outlines go through the same record loop with a ready-made layer.
 */
#include <algorithm>

#include "engine/swf/shape.h"
#include "engine/swf/shape_paths.h"

namespace engine::swf {
namespace {

bool readGradient(Reader& r, int version, bool focal, ShapeStore& s, Gradient& g) {
  r.align();
  std::uint32_t spread = r.ub(2);
  g.spread = spread == 1 ? SpreadMode::Reflect : spread == 2 ? SpreadMode::Repeat : SpreadMode::Pad;
  g.linearRgb = r.ub(2) == 1;
  g.stopCount = static_cast<std::uint8_t>(r.ub(4));
  g.firstStop = static_cast<std::uint32_t>(s.stops.size());
  for (int i = 0; i < g.stopCount; ++i) {
    GradientStop stop;
    stop.ratio = r.u8();
    stop.color = version >= 3 ? readRgba(r) : readRgb(r);
    s.stops.push_back(stop);
  }
  if (focal) g.focal = std::clamp(r.fixed8(), -1.0f, 1.0f);
  return r.ok();
}

// Success appends exactly one FillStyle, which readLineStyle relies on to find a stroke's fill at
// the back of the pool. A failure may leave gradients, stops or fills behind for parseShape to cut
// off.
bool readFillStyle(Reader& r, int version, ShapeStore& s) {
  FillStyle f;
  std::uint8_t type = r.u8();
  if (type == 0x00) {
    f.color = version >= 3 ? readRgba(r) : readRgb(r);
  } else if (type == 0x10 || type == 0x12 || type == 0x13) {
    f.kind = type == 0x10 ? FillKind::Linear : type == 0x12 ? FillKind::Radial : FillKind::Focal;
    Gradient g;
    g.matrix = readMatrix(r);
    if (!readGradient(r, version, type == 0x13, s, g)) return false;
    f.index = static_cast<std::uint32_t>(s.gradients.size());
    s.gradients.push_back(g);
  } else if (type >= 0x40 && type <= 0x43) {
    f.kind = FillKind::Bitmap;
    BitmapFill b;
    b.bitmap = r.u16();
    b.matrix = readMatrix(r);
    // The low two bits of the type are switches: 0x40 repeats and smooths, 0x41 only smooths, 0x42
    // only repeats, 0x43 does neither.
    b.repeat = (type & 1) == 0;
    b.smooth = (type & 2) == 0;
    f.index = static_cast<std::uint32_t>(s.bitmapFills.size());
    s.bitmapFills.push_back(b);
  } else {
    return false;
  }
  s.fills.push_back(f);
  return r.ok();
}

std::uint32_t readStyleCount(Reader& r, bool extended) {
  std::uint32_t n = r.u8();
  if (n == 0xFF && extended) n = r.u16();
  return n;
}

bool readFillStyles(Reader& r, int version, ShapeStore& s, std::uint32_t& count) {
  count = readStyleCount(r, version >= 2);
  // A style takes at least one byte, so a larger count cannot be met and is turned down before the
  // loop grows the pool.
  if (count > r.remaining()) return false;
  for (std::uint32_t i = 0; i < count; ++i)
    if (!readFillStyle(r, version, s)) return false;
  return true;
}

bool readLineStyle(Reader& r, int version, ShapeStore& s) {
  LineStyle l;
  l.width = r.u16();
  if (version < 4) {
    l.color = version >= 3 ? readRgba(r) : readRgb(r);
  } else {
    bool hasFill = readStrokeFlags(r, l);
    if (hasFill) {
      if (!readFillStyle(r, version, s)) return false;
      l.fill = static_cast<std::int32_t>(s.fills.size() - 1);
      l.color = s.fills.back().color;
    } else {
      l.color = readRgba(r);
    }
  }
  s.lines.push_back(l);
  return r.ok();
}

bool readLineStyles(Reader& r, int version, ShapeStore& s, std::uint32_t& count) {
  count = readStyleCount(r, true);
  if (count > r.remaining()) return false;
  for (std::uint32_t i = 0; i < count; ++i)
    if (!readLineStyle(r, version, s)) return false;
  return true;
}

bool readLayer(Reader& r, int version, ShapeStore& s, std::vector<StyleLayer>& layers) {
  StyleLayer layer;
  std::uint32_t fills = 0, lines = 0;
  layer.fillBase = static_cast<std::uint32_t>(s.fills.size());
  if (!readFillStyles(r, version, s, fills)) return false;
  // Counts only the table's own fills. Fills belonging to version 4 strokes are appended after
  // them, so resolve() never hands one to an edge, and the next layer's base, taken from the pool
  // size, lies past them.
  layer.fillCount = fills;
  layer.lineBase = static_cast<std::uint32_t>(s.lines.size());
  if (!readLineStyles(r, version, s, lines)) return false;
  layer.lineCount = lines;
  layers.push_back(layer);
  return true;
}

// Global style number (1-based, 0 none) of a layer's local index.
std::uint32_t resolve(std::uint32_t local, std::uint32_t base, std::uint32_t count) {
  // With base 10 and count 3, local 1 gives 11, meaning fills[10], while local 4 is outside the
  // table and becomes 0, no style.
  return local == 0 || local > count ? 0 : base + local;
}

std::int32_t add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

EdgeRecord readEdgeRecord(Reader& r, TwipPoint pen) {
  EdgeRecord e;
  bool straight = r.ub(1);
  int n = static_cast<int>(r.ub(4)) + 2;
  if (straight) {
    std::int32_t dx = 0, dy = 0;
    if (r.ub(1)) {
      dx = r.sb(n);
      dy = r.sb(n);
    } else if (r.ub(1)) {
      dy = r.sb(n);
    } else {
      dx = r.sb(n);
    }
    e.to = {add(pen.x, dx), add(pen.y, dy)};
    return e;
  }
  e.curve = true;
  std::int32_t cx = r.sb(n), cy = r.sb(n), ax = r.sb(n), ay = r.sb(n);
  e.control = {add(pen.x, cx), add(pen.y, cy)};
  // The end is relative to the control point, not the pen: from pen (0,0), deltas (10,0) and (5,5)
  // give control (10,0) and end (15,5).
  e.to = {add(e.control.x, ax), add(e.control.y, ay)};
  return e;
}

namespace {

// Reads the edge records; a record cut short by the end of the data ends the
// shape, as a zero end record would.
bool readRecords(Reader& r, int version, ShapeStore& s, std::vector<StyleLayer>& layers,
                 std::vector<RawEdge>& edges, std::vector<TwipPoint>& pts) {
  r.align();
  int fillBits = static_cast<int>(r.ub(4)), lineBits = static_cast<int>(r.ub(4));
  TwipPoint pen;
  // The pen's start at (0,0) is a point too, so an edge before any move has a start index and
  // storePoints() can rely on pts[0].
  pts.push_back(pen);
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  while (r.ok()) {
    // A ref holds the point index above three flag bits, leaving 29 bits for it; one record adds
    // at most two points.
    if (pts.size() + 2 >= edgeref::kMaxPoints) return false;
    if (r.ub(1) == 0) {
      std::uint32_t flags = r.ub(5);
      if (flags == 0) break;
      if (flags & 1) {
        int n = static_cast<int>(r.ub(5));
        // A move gives absolute coordinates, not an offset from the pen.
        pen.x = r.sb(n);
        pen.y = r.sb(n);
        pts.push_back(pen);
      }
      // -1 marks a style the record leaves alone, since 0 is a real choice: no style. The raw
      // numbers wait unresolved because new style tables, when flagged, follow them in the record
      // yet are the ones they index. They are still read with the old bit widths.
      std::int64_t raw0 = flags & 2 ? std::int64_t{r.ub(fillBits)} : -1;
      std::int64_t raw1 = flags & 4 ? std::int64_t{r.ub(fillBits)} : -1;
      std::int64_t rawLine = flags & 8 ? std::int64_t{r.ub(lineBits)} : -1;
      if ((flags & 16) && version >= 2) {
        if (!readLayer(r, version, s, layers)) return false;
        r.align();
        fillBits = static_cast<int>(r.ub(4));
        lineBits = static_cast<int>(r.ub(4));
        // Selections do not carry over into new tables; a style this record did not name stays at
        // none.
        fill0 = fill1 = line = 0;
      }
      // Taken only after readLayer(), whose push_back may move the layers.
      const StyleLayer& layer = layers.back();
      if (raw0 >= 0) fill0 = resolve(static_cast<std::uint32_t>(raw0), layer.fillBase, layer.fillCount);
      if (raw1 >= 0) fill1 = resolve(static_cast<std::uint32_t>(raw1), layer.fillBase, layer.fillCount);
      if (rawLine >= 0) line = resolve(static_cast<std::uint32_t>(rawLine), layer.lineBase, layer.lineCount);
      continue;
    }
    RawEdge e;
    // Consecutive edges share a point: a line starting at point 4 pushes 5, and a curve after it
    // starts at 5 and pushes control 6 and end 7.
    e.start = static_cast<std::uint32_t>(pts.size() - 1);
    e.fill0 = fill0;
    e.fill1 = fill1;
    e.line = line;
    EdgeRecord edge = readEdgeRecord(r, pen);
    e.curve = edge.curve;
    if (edge.curve) pts.push_back(edge.control);
    pen = edge.to;
    pts.push_back(pen);
    // An edge cut short is dropped; the points it pushed stay in the list with no ref naming them.
    if (r.ok()) edges.push_back(e);
  }
  return true;
}

struct Mark {
  std::size_t points, compactPoints, refs, paths, fills, lines, gradients, stops, bitmapFills;
};
Mark mark(const ShapeStore& s) {
  return {s.points.size(), s.compactPoints.size(), s.refs.size(), s.paths.size(), s.fills.size(),
          s.lines.size(), s.gradients.size(), s.stops.size(), s.bitmapFills.size()};
}
void restore(ShapeStore& s, const Mark& m) {
  s.points.resize(m.points);
  s.compactPoints.resize(m.compactPoints);
  s.refs.resize(m.refs);
  s.paths.resize(m.paths);
  s.fills.resize(m.fills);
  s.lines.resize(m.lines);
  s.gradients.resize(m.gradients);
  s.stops.resize(m.stops);
  s.bitmapFills.resize(m.bitmapFills);
}

// Into the compact pool when the shape's points span less than 65536
// twips each way, else into the wide one.
void storePoints(const std::vector<TwipPoint>& pts, ShapeStore& s, Shape& out) {
  std::int64_t x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
  for (const TwipPoint& p : pts) {
    x0 = std::min<std::int64_t>(x0, p.x);
    x1 = std::max<std::int64_t>(x1, p.x);
    y0 = std::min<std::int64_t>(y0, p.y);
    y1 = std::max<std::int64_t>(y1, p.y);
  }
  // The span itself must fit 16 bits: x from -100 to 65435 spans 65535 and is still compact, with
  // offsets 0 to 65535.
  out.compact = x1 - x0 <= 0xFFFF && y1 - y0 <= 0xFFFF;
  if (!out.compact) {
    out.firstPoint = static_cast<std::uint32_t>(s.points.size());
    s.points.insert(s.points.end(), pts.begin(), pts.end());
    return;
  }
  out.origin = {static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0)};
  out.firstPoint = static_cast<std::uint32_t>(s.compactPoints.size());
  for (const TwipPoint& p : pts)
    s.compactPoints.push_back({static_cast<std::uint16_t>(p.x - x0), static_cast<std::uint16_t>(p.y - y0)});
}

bool readBoundsAndRule(Reader& r, int version, Shape& out) {
  out = Shape{};
  out.bounds = readRect(r);
  if (version >= 4) {
    readRect(r);  // edge bounds
    r.ub(5);
    out.nonZero = r.ub(1);
    r.ub(2);
  }
  return r.ok();
}

}  // namespace

// Takes the reader by value, so the caller's position does not move.
bool readShapeHeader(Reader r, int version, Shape& out) {
  return readBoundsAndRule(r, version, out) && readStyleCount(r, version >= 2) <= r.remaining() && r.ok();
}

bool parseShape(Reader& r, int version, ShapeStore& s, Shape& out, ShapeScratch& scratch) {
  Mark before = mark(s);
  readBoundsAndRule(r, version, out);
  std::vector<StyleLayer>& layers = scratch.layers;
  std::vector<RawEdge>& edges = scratch.edges;
  layers.clear();
  edges.clear();
  scratch.points.clear();
  // readLayer() must come first: it adds the layer that readRecords() and buildPaths() take from
  // the list without checking for an empty one.
  if (!r.ok() || !readLayer(r, version, s, layers) ||
      !readRecords(r, version, s, layers, edges, scratch.points)) {
    restore(s, before);
    return false;
  }
  storePoints(scratch.points, s, out);
  out.firstPath = static_cast<std::uint32_t>(s.paths.size());
  buildPaths(scratch, s);
  out.pathCount = static_cast<std::uint32_t>(s.paths.size()) - out.firstPath;
  return true;
}

bool readGlyphRecords(Reader& r, std::vector<RawEdge>& edges, std::vector<TwipPoint>& points) {
  // One fill style and no lines, as a font's glyphs have; version 1 reads
  // no style tables, so the store stays empty.
  ShapeStore unused;
  // Fill number 1 resolves to style 1; a higher fill number or any line number gives 0.
  std::vector<StyleLayer> layers{StyleLayer{0, 1, 0, 0}};
  edges.clear();
  points.clear();
  return readRecords(r, 1, unused, layers, edges, points);
}

std::size_t ShapeStore::bytes() const {
  return points.capacity() * sizeof(TwipPoint) + compactPoints.capacity() * sizeof(CompactPoint) + refs.capacity() * sizeof(std::uint32_t) +
         paths.capacity() * sizeof(ShapePath) + fills.capacity() * sizeof(FillStyle) +
         lines.capacity() * sizeof(LineStyle) + gradients.capacity() * sizeof(Gradient) +
         stops.capacity() * sizeof(GradientStop) + bitmapFills.capacity() * sizeof(BitmapFill);
}

}  // namespace engine::swf
