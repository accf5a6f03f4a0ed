/*
 * Reads a morph shape once and then makes its outline for any ratio between start and end.
 * parseMorphShape reads the styles, then the start and end edge records as two lists of Steps,
 * which pairEdges joins into edges holding both sides. morphAt interpolates every style and edge
 * of that definition, lays the result out as raw edges in the scratch and lets buildPaths turn
 * them into paths in the store. Styles refer to each other by index, so fills, stops and lines
 * must keep their order from reading to drawing.
 */
#include "engine/swf/morph_shape.h"

#include <algorithm>

#include "engine/swf/shape_paths.h"

namespace engine::swf {
namespace {

// Appends the stops to the list all gradients of the definition share; the fill keeps only its
// first index and count. An index stays right when the list grows and moves. The count has four
// bits, so a gradient has at most 15 stops.
bool readMorphGradient(Reader& r, bool focal, MorphDefinition& d, MorphFillStyle& f) {
  // The same first byte as a shape's gradient: spread, interpolation, count.
  std::uint32_t spread = r.ub(2);
  f.spread = spread == 1 ? SpreadMode::Reflect : spread == 2 ? SpreadMode::Repeat : SpreadMode::Pad;
  f.linearRgb = r.ub(2) == 1;
  f.stopCount = static_cast<std::uint8_t>(r.ub(4));
  f.firstStop = static_cast<std::uint32_t>(d.stops.size());
  for (int i = 0; i < f.stopCount; ++i) {
    MorphGradientStop s;
    s.startRatio = r.u8();
    s.startColor = readRgba(r);
    s.endRatio = r.u8();
    s.endColor = readRgba(r);
    d.stops.push_back(s);
  }
  if (focal) {
    f.startFocal = std::clamp(r.fixed8(), -1.0f, 1.0f);
    f.endFocal = std::clamp(r.fixed8(), -1.0f, 1.0f);
  }
  return r.ok();
}

// Adds exactly one fill to the definition when it returns true, which readMorphLine relies on to
// find its fill at the back of the list.
bool readMorphFill(Reader& r, MorphDefinition& d) {
  MorphFillStyle f;
  std::uint8_t type = r.u8();
  if (type == 0x00) {
    f.startColor = readRgba(r);
    f.endColor = readRgba(r);
  } else if (type == 0x10 || type == 0x12 || type == 0x13) {
    f.kind = type == 0x10 ? FillKind::Linear : type == 0x12 ? FillKind::Radial : FillKind::Focal;
    f.startMatrix = readMatrix(r);
    f.endMatrix = readMatrix(r);
    if (!readMorphGradient(r, type == 0x13, d, f)) return false;
  } else if (type >= 0x40 && type <= 0x43) {
    f.kind = FillKind::Bitmap;
    f.bitmap = r.u16();
    f.startMatrix = readMatrix(r);
    f.endMatrix = readMatrix(r);
    // The low two bits turn off repeating and smoothing: 0x40 has both, 0x41 is smooth without
    // repeat, 0x42 repeats without smoothing, 0x43 has neither.
    f.repeat = (type & 1) == 0;
    f.smooth = (type & 2) == 0;
  } else {
    return false;
  }
  d.fills.push_back(f);
  return r.ok();
}

// One byte holds counts up to 254; 0xFF says that a 16-bit count follows, so 255 itself takes the
// long form.
std::uint32_t readCount(Reader& r) {
  std::uint32_t n = r.u8();
  return n == 0xFF ? r.u16() : n;
}

bool readMorphLine(Reader& r, int version, MorphDefinition& d) {
  MorphLineStyle l;
  l.startWidth = r.u16();
  l.endWidth = r.u16();
  if (version >= 2) {
    bool hasFill = readStrokeFlags(r, l);
    if (hasFill) {
      if (!readMorphFill(r, d)) return false;
      // The stroke's fill lies behind those of the style table. fillCount was set before the lines
      // were read, so edges cannot name it as a fill of their own.
      l.fill = static_cast<std::int32_t>(d.fills.size() - 1);
      l.startColor = d.fills.back().startColor;
      l.endColor = d.fills.back().endColor;
      d.lines.push_back(l);
      return true;
    }
  }
  l.startColor = readRgba(r);
  l.endColor = readRgba(r);
  d.lines.push_back(l);
  return r.ok();
}

// Adds in 64 bits, as two far coordinates could overflow 32. The half is cut toward zero: 10 and
// 15 give 12.
TwipPoint midpoint(TwipPoint a, TwipPoint b) {
  return {static_cast<std::int32_t>((std::int64_t{a.x} + b.x) / 2),
          static_cast<std::int32_t>((std::int64_t{a.y} + b.y) / 2)};
}

// One edge as one set of records gives it.
struct Step {
  TwipPoint from, control, to;
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  bool curve = false;
};

// Reads edge records into steps. Only the start records' styles count
// (the end records of a morph carry moves alone); a record cut short ends
// the edges, as an end record would.
void readSteps(Reader& r, bool styled, const MorphDefinition& d, std::vector<Step>& out) {
  r.align();
  int fillBits = static_cast<int>(r.ub(4)), lineBits = static_cast<int>(r.ub(4));
  TwipPoint pen;
  std::uint32_t fill0 = 0, fill1 = 0, line = 0;
  // A style index past its table becomes 0, no style: with 3 fills, 4 turns into 0. Later code can
  // then use the index without checking it.
  auto style = [](std::uint32_t v, std::uint32_t count) { return v <= count ? v : 0; };
  // morphAt makes at most three points of an edge (start, control, end), so a quarter of the point
  // limit in edges stays below that limit.
  while (r.ok() && out.size() < edgeref::kMaxPoints / 4) {
    if (r.ub(1) == 0) {
      std::uint32_t flags = r.ub(5);
      if (flags == 0 || (flags & 16)) break;  // a morph has one style table
      if (flags & 1) {
        int n = static_cast<int>(r.ub(5));
        // A move gives a position in the shape, not a distance from the pen, so it replaces the
        // pen.
        pen.x = r.sb(n);
        pen.y = r.sb(n);
      }
      // The bits follow in the order of the flags, so these three reads must not be swapped. A
      // style not flagged keeps its last value.
      if (flags & 2) fill0 = style(r.ub(fillBits), d.fillCount);
      if (flags & 4) fill1 = style(r.ub(fillBits), d.fillCount);
      if (flags & 8) line = style(r.ub(lineBits), static_cast<std::uint32_t>(d.lines.size()));
      continue;
    }
    Step s;
    s.from = pen;
    if (styled) {
      s.fill0 = fill0;
      s.fill1 = fill1;
      s.line = line;
    }
    EdgeRecord edge = readEdgeRecord(r, pen);
    pen = edge.to;
    s.curve = edge.curve;
    // A straight edge paired with a curve bends from its midpoint.
    s.control = edge.curve ? edge.control : midpoint(s.from, pen);
    s.to = pen;
    // A record cut short is not kept, as its end point would be made up of missing bits.
    if (r.ok()) out.push_back(s);
  }
}

bool readStyles(Reader& r, int version, MorphDefinition& d) {
  std::uint32_t fills = readCount(r);
  // A style takes at least one byte, so a count above the bytes left is damage, found before
  // anything is read.
  if (fills > r.remaining()) return false;
  for (std::uint32_t i = 0; i < fills; ++i)
    if (!readMorphFill(r, d)) return false;
  // Set before the lines, whose own fills also go into d.fills and must not count as the table's.
  d.fillCount = fills;
  std::uint32_t lines = readCount(r);
  if (lines > r.remaining()) return false;
  for (std::uint32_t i = 0; i < lines; ++i)
    if (!readMorphLine(r, version, d)) return false;
  return r.ok();
}

// Start and end records pair one to one, in order; an end side missing
// from damaged records stays where the start side is.
void pairEdges(const std::vector<Step>& start, const std::vector<Step>& end, MorphDefinition& d) {
  d.edges.reserve(start.size());
  for (std::size_t i = 0; i < start.size(); ++i) {
    const Step& a = start[i];
    const Step& b = i < end.size() ? end[i] : a;
    MorphEdge e;
    e.startFrom = a.from;
    e.startControl = a.control;
    e.startTo = a.to;
    e.endFrom = b.from;
    e.endControl = b.control;
    e.endTo = b.to;
    e.fill0 = a.fill0;
    e.fill1 = a.fill1;
    e.line = a.line;
    // One curved side is enough, since readSteps gave the straight side a control point too.
    e.curve = a.curve || b.curve;
    d.edges.push_back(e);
  }
}

// a + (b - a) * ratio / 65535, rounded half away from zero; in integers,
// so that the same two ends give the same point for every edge sharing it.
std::int32_t lerp(std::int32_t a, std::int32_t b, std::uint16_t ratio) {
  std::int64_t d = (std::int64_t{b} - a) * ratio;
  return static_cast<std::int32_t>(a + (d >= 0 ? d + 32767 : d - 32767) / 65535);
}

TwipPoint lerp(TwipPoint a, TwipPoint b, std::uint16_t ratio) { return {lerp(a.x, b.x, ratio), lerp(a.y, b.y, ratio)}; }

// The result lies between a and b, so it fits a byte again.
std::uint8_t lerp8(std::uint8_t a, std::uint8_t b, std::uint16_t ratio) {
  return static_cast<std::uint8_t>(lerp(a, b, ratio));
}

Rgba lerp(Rgba a, Rgba b, std::uint16_t ratio) {
  return {lerp8(a.r, b.r, ratio), lerp8(a.g, b.g, ratio), lerp8(a.b, b.b, ratio), lerp8(a.a, b.a, ratio)};
}

float lerpf(float a, float b, float t) { return a + (b - a) * t; }

Matrix lerp(const Matrix& a, const Matrix& b, float t) {
  return {lerpf(a.a, b.a, t), lerpf(a.b, b.b, t), lerpf(a.c, b.c, t),
          lerpf(a.d, b.d, t), lerpf(a.tx, b.tx, t), lerpf(a.ty, b.ty, t)};
}

// Adds one fill to the store for each call, so calling it in the order of d.fills keeps the fill
// numbers of edges and strokes valid. Gradients and bitmaps go into lists of their own, with index
// telling where.
void fillAt(const MorphDefinition& d, const MorphFillStyle& m, std::uint16_t ratio, ShapeStore& s) {
  const float t = ratio / 65535.0f;
  FillStyle f;
  f.kind = m.kind;
  if (m.kind == FillKind::Solid) {
    f.color = lerp(m.startColor, m.endColor, ratio);
  } else if (m.kind == FillKind::Bitmap) {
    BitmapFill b;
    b.matrix = lerp(m.startMatrix, m.endMatrix, t);
    b.bitmap = m.bitmap;
    b.repeat = m.repeat;
    b.smooth = m.smooth;
    f.index = static_cast<std::uint32_t>(s.bitmapFills.size());
    s.bitmapFills.push_back(b);
  } else {
    Gradient g;
    g.matrix = lerp(m.startMatrix, m.endMatrix, t);
    // The stops are copied into the store, so the gradient starts at the store's current end, not
    // at the definition's firstStop.
    g.firstStop = static_cast<std::uint32_t>(s.stops.size());
    g.stopCount = m.stopCount;
    g.spread = m.spread;
    g.linearRgb = m.linearRgb;
    g.focal = lerpf(m.startFocal, m.endFocal, t);
    for (std::uint32_t i = 0; i < m.stopCount; ++i) {
      const MorphGradientStop& stop = d.stops[m.firstStop + i];
      s.stops.push_back({lerp8(stop.startRatio, stop.endRatio, ratio), lerp(stop.startColor, stop.endColor, ratio)});
    }
    f.index = static_cast<std::uint32_t>(s.gradients.size());
    s.gradients.push_back(g);
  }
  s.fills.push_back(f);
}

LineStyle lineAt(const MorphLineStyle& m, std::uint16_t ratio) {
  LineStyle l;
  l.width = static_cast<std::uint16_t>(lerp(m.startWidth, m.endWidth, ratio));
  l.color = lerp(m.startColor, m.endColor, ratio);
  l.startCap = m.startCap;
  l.endCap = m.endCap;
  l.join = m.join;
  l.noClose = m.noClose;
  l.fixedWidth = m.fixedWidth;
  l.miterLimit = m.miterLimit;
  l.fill = m.fill;
  return l;
}

}  // namespace

bool readMorphHeader(Reader r, TwipRect& start, TwipRect& end) {
  start = readRect(r);
  end = readRect(r);
  return r.ok();
}

bool parseMorphShape(Reader r, int version, MorphDefinition& out) {
  out = MorphDefinition{};
  out.startBounds = readRect(r);
  out.endBounds = readRect(r);
  if (version >= 2) {
    readRect(r);  // edge bounds, start and end
    readRect(r);
    r.u8();  // which kinds of strokes it uses
  }
  std::uint32_t endOffset = r.u32();
  // The offset counts from the byte after its own field. With the reader at 40 there, an offset of
  // 200 puts the end records at 240. The copy below keeps that position while r goes on through
  // the styles.
  const std::size_t endAt = r.pos() + endOffset, size = r.pos() + r.remaining();
  Reader endRecords = r;
  if (!r.ok() || !readStyles(r, version, out)) {
    out = MorphDefinition{};
    return false;
  }
  std::vector<Step> start, end;
  readSteps(r, true, out, start);
  // The end records are where the offset says; a zero offset or one past
  // the body is taken to mean right after the start records.
  if (endOffset != 0 && endAt < size) {
    endRecords.skip(endAt - endRecords.pos());
  } else {
    r.align();
    endRecords = r;
  }
  // The end records have their own header of style bit counts, which readSteps must still read to
  // find the first edge.
  readSteps(endRecords, false, out, end);
  pairEdges(start, end, out);
  return true;
}

TwipRect morphBounds(const TwipRect& a, const TwipRect& b, std::uint16_t ratio) {
  return {lerp(a.xMin, b.xMin, ratio), lerp(a.xMax, b.xMax, ratio), lerp(a.yMin, b.yMin, ratio),
          lerp(a.yMax, b.yMax, ratio)};
}

void morphAt(const MorphDefinition& d, std::uint16_t ratio, ShapeScratch& sc, ShapeStore& s, Shape& out) {
  // Clearing keeps the vectors' storage, so drawing the same morph at ratio after ratio soon stops
  // allocating.
  s.points.clear();
  s.compactPoints.clear();
  s.refs.clear();
  s.paths.clear();
  s.fills.clear();
  s.lines.clear();
  s.gradients.clear();
  s.stops.clear();
  s.bitmapFills.clear();
  for (const MorphFillStyle& f : d.fills) fillAt(d, f, ratio, s);
  for (const MorphLineStyle& l : d.lines) s.lines.push_back(lineAt(l, ratio));

  // Points as the shape parser lays them out: an edge starts at its point
  // index, and one that starts where the last ended shares its point.
  sc.layers.assign(1, StyleLayer{0, d.fillCount, 0, static_cast<std::uint32_t>(d.lines.size())});
  sc.points.clear();
  sc.edges.clear();
  for (const MorphEdge& e : d.edges) {
    TwipPoint from = lerp(e.startFrom, e.endFrom, ratio);
    // A line from A to B and a curve from B to C give the points A, B, control, C, with the edges
    // starting at 0 and 1. The comparison is made after interpolation, on whole twips, so joined
    // edges stay joined.
    if (sc.points.empty() || !(sc.points.back() == from)) sc.points.push_back(from);
    RawEdge raw;
    raw.start = static_cast<std::uint32_t>(sc.points.size() - 1);
    raw.fill0 = e.fill0;
    raw.fill1 = e.fill1;
    raw.line = e.line;
    raw.curve = e.curve;
    if (e.curve) sc.points.push_back(lerp(e.startControl, e.endControl, ratio));
    sc.points.push_back(lerp(e.startTo, e.endTo, ratio));
    sc.edges.push_back(raw);
  }

  out = Shape{};
  out.bounds = morphBounds(d.startBounds, d.endBounds, ratio);
  s.points.assign(sc.points.begin(), sc.points.end());
  out.firstPoint = 0;
  buildPaths(sc, s);
  out.firstPath = 0;
  out.pathCount = static_cast<std::uint32_t>(s.paths.size());
}

}  // namespace engine::swf
