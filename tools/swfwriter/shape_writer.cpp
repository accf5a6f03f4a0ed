/*
 * Records drawing calls as a list of operations and turns them into shape tag bytes later. While
 * drawing, the pen position makes edges relative and the extents grow with the points visited;
 * styles collect in tables. Writing waits until the drawing is done because the bounds come first
 * in the tag and the width of a style index depends on how many styles its table holds. The
 * records are then replayed in call order, with a new table written at the point where it was
 * started.
 */
#include "tools/swfwriter/shape_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace swfwriter {

FillStyle FillStyle::solid(Rgba c) {
  FillStyle f;
  f.color = c;
  return f;
}

FillStyle FillStyle::gradient(Kind kind, const Rect& box, std::vector<GradientStop> stops) {
  FillStyle f;
  f.kind = kind;
  f.stops = std::move(stops);
  // The gradient square is 32768 units wide and centred on the origin, so the box size over 32768
  // scales it and the box centre moves it. A box from 0 to 2000 gets a scale of about 0.061 and a
  // translation of 1000.
  f.matrix.scaleX = (box.xMax - box.xMin) / 32768.0;
  f.matrix.scaleY = (box.yMax - box.yMin) / 32768.0;
  f.matrix.translateX = (box.xMin + box.xMax) / 2;
  f.matrix.translateY = (box.yMin + box.yMax) / 2;
  return f;
}

FillStyle FillStyle::bitmapFill(Kind kind, std::uint16_t bitmap, double scale, std::int32_t x, std::int32_t y) {
  FillStyle f;
  f.kind = kind;
  f.bitmap = bitmap;
  // A pixel is 20 twips, so scale 1 maps one bitmap pixel to one screen pixel.
  f.matrix.scaleX = f.matrix.scaleY = 20 * scale;
  f.matrix.translateX = x;
  f.matrix.translateY = y;
  return f;
}

// The size after the push is the 1-based style number. Numbering starts over after newStyles(), so
// a number is valid only for drawing done under the same table.
int ShapeWriter::addFill(const FillStyle& f) {
  tables_.back().fills.push_back(f);
  return static_cast<int>(tables_.back().fills.size());
}

int ShapeWriter::addLine(const LineStyle& l) {
  tables_.back().lines.push_back(l);
  // Kept across all tables, as bounds() allows for the widest line anywhere in the shape.
  widest_ = std::max(widest_, l.width);
  return static_cast<int>(tables_.back().lines.size());
}

void ShapeWriter::newStyles() {
  tables_.emplace_back();
  // Marks where the table takes effect. Tables and these marks are added in pairs, which lets
  // writeRecords() find the table by counting marks.
  Op op;
  op.kind = Op::NewStyles;
  ops_.push_back(op);
}

// Merges style and move calls made in a row into one record; an edge or a new table closes it. A
// field left at -1 means unchanged, while 0 selects no style. The reference holds only until the
// next operation is added.
ShapeWriter::Op& ShapeWriter::pendingStyle() {
  if (ops_.empty() || ops_.back().kind != Op::Style) ops_.emplace_back();
  return ops_.back();
}

void ShapeWriter::fill0(int style) { pendingStyle().fill0 = style; }
void ShapeWriter::fill1(int style) { pendingStyle().fill1 = style; }
void ShapeWriter::line(int style) { pendingStyle().line = style; }

void ShapeWriter::include(std::int32_t x, std::int32_t y) {
  // The first point sets the extents outright, so the origin is not drawn into the bounds of a
  // shape that lies elsewhere.
  if (!any_) {
    minX_ = maxX_ = x;
    minY_ = maxY_ = y;
    any_ = true;
    return;
  }
  minX_ = std::min(minX_, x);
  maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y);
  maxY_ = std::max(maxY_, y);
}

void ShapeWriter::moveTo(std::int32_t x, std::int32_t y) {
  Op& op = pendingStyle();
  op.move = true;
  // Moves keep absolute coordinates, unlike edges, which are stored as deltas.
  op.x = x;
  op.y = y;
  penX_ = x;
  penY_ = y;
  include(x, y);
}

void ShapeWriter::lineTo(std::int32_t x, std::int32_t y) {
  // An edge record holds at most 17-bit deltas: longer lines go in pieces.
  const std::int64_t limit = 65535;
  std::int64_t dx = static_cast<std::int64_t>(x) - penX_, dy = static_cast<std::int64_t>(y) - penY_;
  // Rounds up on each axis and takes the larger count. A line of no length gives 0 pieces and
  // still adds one empty edge below.
  std::int64_t pieces = std::max((std::abs(dx) + limit - 1) / limit, (std::abs(dy) + limit - 1) / limit);
  // Each step covers the remaining distance divided by the pieces left, as straight() moves the
  // pen, so rounding does not build up. From 0 to 150000 takes 3 pieces, ending at 50000, 100000
  // and 150000.
  for (std::int64_t k = 1; k < pieces; ++k)
    straight(static_cast<std::int32_t>(penX_ + (x - penX_) / (pieces - k + 1)),
             static_cast<std::int32_t>(penY_ + (y - penY_) / (pieces - k + 1)));
  straight(x, y);
}

void ShapeWriter::straight(std::int32_t x, std::int32_t y) {
  Op op;
  op.kind = Op::Line;
  op.x = x - penX_;
  op.y = y - penY_;
  ops_.push_back(op);
  penX_ = x;
  penY_ = y;
  include(x, y);
}

// The control point is relative to the pen and the end point to the control point. Curves are not
// split, so each delta must fit in 17 bits.
void ShapeWriter::curveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) {
  Op op;
  op.kind = Op::Curve;
  op.cx = cx - penX_;
  op.cy = cy - penY_;
  op.x = x - cx;
  op.y = y - cy;
  ops_.push_back(op);
  penX_ = x;
  penY_ = y;
  // A curve stays within the hull of its three points, so including the control point is enough to
  // contain it, if sometimes with room to spare.
  include(cx, cy);
  include(x, y);
}

void ShapeWriter::rectangle(const Rect& r) {
  moveTo(r.xMin, r.yMin);
  lineTo(r.xMax, r.yMin);
  lineTo(r.xMax, r.yMax);
  lineTo(r.xMin, r.yMax);
  lineTo(r.xMin, r.yMin);
}

void ShapeWriter::ellipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry) {
  // Eight curves of 45 degrees each. The control point lies at the middle angle, pushed out by 1 /
  // cos(22.5 degrees) to where the tangents at both ends meet. With both radii 1000 the first
  // curve has its control at (1000, 414) and ends at (707, 707).
  const double step = std::numbers::pi / 4, reach = 1 / std::cos(step / 2);
  moveTo(cx + rx, cy);
  for (int k = 1; k <= 8; ++k) {
    double mid = (k - 0.5) * step, end = k * step;
    curveTo(cx + static_cast<std::int32_t>(std::lround(rx * reach * std::cos(mid))),
            cy + static_cast<std::int32_t>(std::lround(ry * reach * std::sin(mid))),
            cx + static_cast<std::int32_t>(std::lround(rx * std::cos(end))),
            cy + static_cast<std::int32_t>(std::lround(ry * std::sin(end))));
  }
}

std::uint16_t ShapeWriter::tagCode() const {
  switch (version_) {
    case 1: return tag::DefineShape;
    case 2: return tag::DefineShape2;
    case 4: return tag::DefineShape4;
    default: return tag::DefineShape3;
  }
}

Rect ShapeWriter::bounds() const {
  // Half of a stroke lies on either side of its path.
  std::int32_t grow = widest_ / 2;
  return {minX_ - grow, maxX_ + grow, minY_ - grow, maxY_ + grow};
}

void ShapeWriter::writeFill(BitWriter& w, const FillStyle& f) const {
  w.u8(f.kind);
  if (f.kind == FillStyle::Solid) {
    version_ >= 3 ? writeRgba(w, f.color) : writeRgb(w, f.color);
    return;
  }
  // Relies on the bitmap kinds having the highest values in the enum.
  if (f.kind >= FillStyle::BitmapRepeat) {
    w.u16(f.bitmap);
    writeMatrix(w, f.matrix);
    return;
  }
  writeMatrix(w, f.matrix);
  // Spread, interpolation and stop count share one byte, which leaves room for at most 15 stops.
  w.ub(f.spread, 2);
  w.ub(f.interpolation, 2);
  w.ub(static_cast<std::uint32_t>(f.stops.size()), 4);
  for (const GradientStop& s : f.stops) {
    w.u8(s.ratio);
    version_ >= 3 ? writeRgba(w, s.color) : writeRgb(w, s.color);
  }
  // 8.8 fixed point: a focal point of 0.5 is written as 128, and a negative one in two's
  // complement.
  if (f.kind == FillStyle::Focal) w.u16(static_cast<std::uint16_t>(std::lround(f.focal * 256)));
}

static void writeCount(BitWriter& w, std::size_t n, bool extended) {
  // 0xFF is the escape for a 16-bit count, so 255 itself must take the long form.
  if (n >= 0xFF && extended) {
    w.u8(0xFF);
    w.u16(static_cast<std::uint16_t>(n));
  } else {
    w.u8(static_cast<std::uint8_t>(n));
  }
}

void ShapeWriter::writeStyles(BitWriter& w, const Table& t) const {
  writeCount(w, t.fills.size(), version_ >= 2);
  for (const FillStyle& f : t.fills) writeFill(w, f);
  writeCount(w, t.lines.size(), true);
  for (const LineStyle& l : t.lines) {
    w.u16(l.width);
    if (version_ < 4) {
      version_ >= 3 ? writeRgba(w, l.color) : writeRgb(w, l.color);
      continue;
    }
    // The fields down to the end cap fill exactly 16 bits. The no-scale flag is written twice,
    // once for each axis.
    w.ub(l.startCap, 2);
    w.ub(l.join, 2);
    w.ub(0, 1);  // no fill
    w.ub(l.noScale, 1);
    w.ub(l.noScale, 1);
    w.ub(0, 1);
    w.ub(0, 5);
    w.ub(l.noClose, 1);
    w.ub(l.endCap, 2);
    // Present only for miter joins; a reader expects the colour right here otherwise.
    if (l.join == 2) w.u16(static_cast<std::uint16_t>(std::lround(l.miterLimit * 256)));
    writeRgba(w, l.color);
  }
}

std::vector<std::uint8_t> ShapeWriter::body(std::uint16_t id) const {
  BitWriter w;
  w.u16(id);
  Rect b = bounds();
  writeRect(w, b);
  if (version_ >= 4) {
    writeRect(w, b);
    w.ub(0, 5);
    w.ub(nonZero_, 1);
    w.ub(0, 2);
  }
  // Only the first table goes here; later ones are written among the records.
  writeStyles(w, tables_[0]);
  writeRecords(w, tables_[0].fills.size(), tables_[0].lines.size());
  return w.take();
}

// The first table's sizes are passed in because a morph keeps its styles outside this object,
// whose own first table may then be empty.
void ShapeWriter::writeRecords(BitWriter& w, std::size_t fills, std::size_t lines) const {
  std::size_t table = 0;
  auto bitsOf = [this](std::size_t t, bool ofFills) {
    std::size_t n = ofFills ? tables_[t].fills.size() : tables_[t].lines.size();
    return BitWriter::unsignedBits({static_cast<std::uint32_t>(n)});
  };
  // Indices run from 0 for none up to the count itself, so 3 fills need 2 bits and 4 need 3.
  int fillBits = BitWriter::unsignedBits({static_cast<std::uint32_t>(fills)});
  int lineBits = BitWriter::unsignedBits({static_cast<std::uint32_t>(lines)});
  w.ub(static_cast<std::uint32_t>(fillBits), 4);
  w.ub(static_cast<std::uint32_t>(lineBits), 4);
  for (const Op& op : ops_) {
    switch (op.kind) {
      case Op::Style: {
        w.ub(0, 1);
        w.ub(0, 1);
        w.ub(op.line >= 0, 1);
        w.ub(op.fill1 >= 0, 1);
        w.ub(op.fill0 >= 0, 1);
        w.ub(op.move, 1);
        // The values follow in the reverse order of their flags: move, fill0, fill1, line.
        if (op.move) {
          int n = BitWriter::signedBits({op.x, op.y});
          w.ub(static_cast<std::uint32_t>(n), 5);
          w.sb(op.x, n);
          w.sb(op.y, n);
        }
        if (op.fill0 >= 0) w.ub(static_cast<std::uint32_t>(op.fill0), fillBits);
        if (op.fill1 >= 0) w.ub(static_cast<std::uint32_t>(op.fill1), fillBits);
        if (op.line >= 0) w.ub(static_cast<std::uint32_t>(op.line), lineBits);
        break;
      }
      case Op::NewStyles:
        ++table;
        w.ub(0, 1);
        w.ub(0b10000, 5);
        writeStyles(w, tables_[table]);
        // Indices after this point refer to the new table and must use its widths.
        fillBits = bitsOf(table, true);
        lineBits = bitsOf(table, false);
        w.ub(static_cast<std::uint32_t>(fillBits), 4);
        w.ub(static_cast<std::uint32_t>(lineBits), 4);
        break;
      case Op::Line: {
        int n = std::max(2, BitWriter::signedBits({op.x, op.y}));
        w.ub(1, 1);
        w.ub(1, 1);
        w.ub(static_cast<std::uint32_t>(n - 2), 4);
        // An edge along an axis drops the zero delta: (100, 0) takes 16 bits instead of 23.
        if (op.x != 0 && op.y != 0) {
          w.ub(1, 1);
          w.sb(op.x, n);
          w.sb(op.y, n);
        } else {
          w.ub(0, 1);
          w.ub(op.x == 0, 1);
          w.sb(op.x == 0 ? op.y : op.x, n);
        }
        break;
      }
      case Op::Curve: {
        int n = std::max(2, BitWriter::signedBits({op.cx, op.cy, op.x, op.y}));
        w.ub(1, 1);
        w.ub(0, 1);
        w.ub(static_cast<std::uint32_t>(n - 2), 4);
        w.sb(op.cx, n);
        w.sb(op.cy, n);
        w.sb(op.x, n);
        w.sb(op.y, n);
        break;
      }
    }
  }
  // A style record with no flag set ends the shape.
  w.ub(0, 6);
}

std::uint16_t defineShape(MovieWriter& movie, const ShapeWriter& shape) {
  // The id is taken first because the body begins with it.
  std::uint16_t id = movie.newCharacterId();
  movie.tag(shape.tagCode(), shape.body(id));
  return id;
}

}  // namespace swfwriter
