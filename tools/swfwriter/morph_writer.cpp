/*
 * Writes a shape that morphs between two outlines. Callers add fills and lines as start and end
 * pairs, kept at equal indices in parallel vectors, and body combines them with the two shapes'
 * edge records. defineMorph takes an id from the movie and emits the tag. The start side decides
 * the choices that both ends share, such as fill kind and line joins.
 */
#include "tools/swfwriter/morph_writer.h"

#include <algorithm>
#include <cmath>

namespace swfwriter {
namespace {

// Counts up to 254 take one byte; from 255 a marker byte and a 16-bit count follow, so 300 is
// written as FF 2C 01.
void writeCount(BitWriter& w, std::size_t n) {
  if (n >= 0xFF) {
    w.u8(0xFF);
    w.u16(static_cast<std::uint16_t>(n));
  } else {
    w.u8(static_cast<std::uint8_t>(n));
  }
}

void writeFixed8(BitWriter& w, double v) {
  w.u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 256))));
}

}  // namespace

int MorphWriter::addFill(const FillStyle& start, const FillStyle& end) {
  fillStarts_.push_back(start);
  fillEnds_.push_back(end);
  // The size after adding is a one-based index, leaving 0 to mean no style.
  return static_cast<int>(fillStarts_.size());
}

int MorphWriter::addLine(const LineStyle& start, const LineStyle& end) {
  lineStarts_.push_back(start);
  lineEnds_.push_back(end);
  return static_cast<int>(lineStarts_.size());
}

std::uint16_t MorphWriter::tagCode() const { return version_ >= 2 ? 84 : 46; }

// Grows the edges by half the widest line at that end, since a stroke reaches that far to each
// side: width 40 adds 20 twips.
Rect MorphWriter::bounds(const ShapeWriter& s, bool atEnd) const {
  std::uint16_t widest = 0;
  for (const LineStyle& l : atEnd ? lineEnds_ : lineStarts_) widest = std::max(widest, l.width);
  Rect b = s.bounds();
  std::int32_t grow = widest / 2;
  return {b.xMin - grow, b.xMax + grow, b.yMin - grow, b.yMax + grow};
}

void MorphWriter::writeFill(BitWriter& w, const FillStyle& a, const FillStyle& b) const {
  w.u8(a.kind);
  if (a.kind == FillStyle::Solid) {
    writeRgba(w, a.color);
    writeRgba(w, b.color);
    return;
  }
  writeMatrix(w, a.matrix);
  writeMatrix(w, b.matrix);
  w.ub(a.spread, 2);
  w.ub(a.interpolation, 2);
  // With the two fields before it this fills one byte, and four bits hold at most 15 stops.
  w.ub(static_cast<std::uint32_t>(a.stops.size()), 4);
  for (std::size_t i = 0; i < a.stops.size(); ++i) {
    // A stop missing at the end repeats the start's, so it stays still; extra end stops are not
    // written, as the count comes from the start.
    const GradientStop& e = i < b.stops.size() ? b.stops[i] : a.stops[i];
    w.u8(a.stops[i].ratio);
    writeRgba(w, a.stops[i].color);
    w.u8(e.ratio);
    writeRgba(w, e.color);
  }
  if (a.kind == FillStyle::Focal) {
    writeFixed8(w, a.focal);
    writeFixed8(w, b.focal);
  }
}

std::vector<std::uint8_t> MorphWriter::body(std::uint16_t id) const {
  BitWriter w;
  w.u16(id);
  Rect startBounds = bounds(start_, false), endBounds = bounds(end_, true);
  writeRect(w, startBounds);
  writeRect(w, endBounds);
  if (version_ >= 2) {
    // The second version also stores the bounds of the edges alone, without the line width.
    writeRect(w, start_.bounds());
    writeRect(w, end_.bounds());
    bool fixed = std::any_of(lineStarts_.begin(), lineStarts_.end(), [](const LineStyle& l) { return l.noScale; });
    bool scaled = std::any_of(lineStarts_.begin(), lineStarts_.end(), [](const LineStyle& l) { return !l.noScale; });
    // Six reserved bits and two flags make up one byte. The flags tell whether any line keeps its
    // width under scaling and whether any does not.
    w.ub(0, 6);
    w.ub(fixed, 1);
    w.ub(scaled, 1);
  }
  // Styles and start records first, to know the offset of the end records.
  BitWriter rest;
  writeCount(rest, fillStarts_.size());
  for (std::size_t i = 0; i < fillStarts_.size(); ++i) writeFill(rest, fillStarts_[i], fillEnds_[i]);
  writeCount(rest, lineStarts_.size());
  for (std::size_t i = 0; i < lineStarts_.size(); ++i) {
    const LineStyle& a = lineStarts_[i];
    const LineStyle& b = lineEnds_[i];
    rest.u16(a.width);
    rest.u16(b.width);
    if (version_ >= 2) {
      // The fields down to the end cap fill exactly two bytes, so what follows starts aligned.
      rest.ub(a.startCap, 2);
      rest.ub(a.join, 2);
      rest.ub(0, 1);  // no fill
      rest.ub(a.noScale, 1);
      rest.ub(a.noScale, 1);
      rest.ub(0, 1);
      rest.ub(0, 5);
      rest.ub(a.noClose, 1);
      rest.ub(a.endCap, 2);
      // The limit is present only for join 2; writing it for others would shift the colours.
      if (a.join == 2) writeFixed8(rest, a.miterLimit);
    }
    writeRgba(rest, a.color);
    writeRgba(rest, b.color);
  }
  start_.writeRecords(rest, fillStarts_.size(), lineStarts_.size());
  rest.align();
  std::vector<std::uint8_t> head = rest.take();
  // The offset counts from just after this field: a head of 100 bytes puts the end records 100
  // bytes further on.
  w.u32(static_cast<std::uint32_t>(head.size()));
  w.bytes(head);
  // The end records carry edges without style choices, hence the zero counts; styles come from the
  // start records.
  end_.writeRecords(w, 0, 0);
  return w.take();
}

std::uint16_t defineMorph(MovieWriter& movie, const MorphWriter& morph) {
  std::uint16_t id = movie.newCharacterId();
  movie.tag(morph.tagCode(), morph.body(id));
  return id;
}

}  // namespace swfwriter
