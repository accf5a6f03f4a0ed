#pragma once
#include <cstdint>
#include <vector>

#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_writer.h"

namespace swfwriter {

// Builds a DefineMorphShape (version 1) or DefineMorphShape2 (2): one
// style table whose styles each have a start and an end value, and two
// outlines drawn edge for edge, the start one with the style changes.
class MorphWriter {
 public:
  explicit MorphWriter(int version = 1) : version_(version) {}

  // The two ends of a style are of one kind; a gradient's end keeps the
  // start's spread and its number of stops.
  int addFill(const FillStyle& start, const FillStyle& end);
  int addLine(const LineStyle& start, const LineStyle& end);

  // The outline at ratio 0, with fill0/fill1/line calls naming the styles
  // above, and the one at ratio 65535, whose style calls are not written.
  ShapeWriter& start() { return start_; }
  ShapeWriter& end() { return end_; }

  std::uint16_t tagCode() const;
  std::vector<std::uint8_t> body(std::uint16_t id) const;

 private:
  void writeFill(BitWriter& w, const FillStyle& start, const FillStyle& end) const;
  Rect bounds(const ShapeWriter& s, bool atEnd) const;

  int version_;
  std::vector<FillStyle> fillStarts_, fillEnds_;
  std::vector<LineStyle> lineStarts_, lineEnds_;
  ShapeWriter start_, end_;
};

// Defines the morph in the movie and returns its character id.
std::uint16_t defineMorph(MovieWriter& movie, const MorphWriter& morph);

}  // namespace swfwriter
