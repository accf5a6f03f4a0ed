#pragma once
#include <cstdint>
#include <vector>

#include "tools/swfwriter/movie_writer.h"

namespace swfwriter {

struct GradientStop {
  std::uint8_t ratio = 0;
  Rgba color;
};

struct FillStyle {
  enum Kind : std::uint8_t {
    Solid = 0x00, Linear = 0x10, Radial = 0x12, Focal = 0x13,
    // Bitmaps: repeating or clipped, smoothed or not.
    BitmapRepeat = 0x40, BitmapClipped = 0x41, BitmapRepeatHard = 0x42, BitmapClippedHard = 0x43,
  };
  Kind kind = Solid;
  Rgba color;
  Matrix matrix;  // gradient square (-16384..16384) to shape twips
  std::vector<GradientStop> stops;
  std::uint8_t spread = 0;         // 0 pad, 1 reflect, 2 repeat
  std::uint8_t interpolation = 0;  // 0 RGB, 1 linear RGB
  double focal = 0;                // -1..1
  std::uint16_t bitmap = 0;        // a bitmap's character id; its matrix maps bitmap pixels to twips

  static FillStyle solid(Rgba c);
  // A gradient across the box (twips), left to right for linear, centred for radial.
  static FillStyle gradient(Kind kind, const Rect& box, std::vector<GradientStop> stops);
  // A bitmap's pixels `scale` pixels wide, its corner at (x, y) twips.
  static FillStyle bitmapFill(Kind kind, std::uint16_t bitmap, double scale = 1, std::int32_t x = 0,
                              std::int32_t y = 0);
};

struct LineStyle {
  std::uint16_t width = 20;  // twips
  Rgba color;
  // DefineShape4 only: 0 round, 1 none, 2 square; joins 0 round, 1 bevel, 2 miter.
  std::uint8_t startCap = 0, endCap = 0, join = 0;
  bool noClose = false;
  bool noScale = false;  // DefineShape4: the width ignores the object's scale
  double miterLimit = 3;
};

// Builds a DefineShape, DefineShape2, 3 or 4 from drawing calls in twips.
// Style numbers are 1-based within the current style table, 0 for none.
class ShapeWriter {
 public:
  explicit ShapeWriter(int version = 3) : version_(version) { tables_.emplace_back(); }

  int addFill(const FillStyle& f);
  int addLine(const LineStyle& l);
  // Starts a new style table (StateNewStyles); later addFill/addLine go there.
  void newStyles();
  void setNonZero(bool nonZero) { nonZero_ = nonZero; }

  void fill0(int style);
  void fill1(int style);
  void line(int style);
  void moveTo(std::int32_t x, std::int32_t y);
  void lineTo(std::int32_t x, std::int32_t y);
  void curveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);

  // Closed outlines drawn clockwise on screen (y down), so fill1 is inside.
  void rectangle(const Rect& r);
  void ellipse(std::int32_t cx, std::int32_t cy, std::int32_t rx, std::int32_t ry);

  std::uint16_t tagCode() const;
  std::vector<std::uint8_t> body(std::uint16_t id) const;
  Rect bounds() const;
  // The drawing alone (bit counts, records, end record) for a first style
  // table of `fills` and `lines` styles written elsewhere, as a morph shape
  // holds it for each of its two outlines.
  void writeRecords(BitWriter& w, std::size_t fills, std::size_t lines) const;

 private:
  struct Table {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
  };
  struct Op {
    enum Kind : std::uint8_t { Style, Line, Curve, NewStyles } kind = Style;
    bool move = false;
    std::int32_t x = 0, y = 0, cx = 0, cy = 0;
    int fill0 = -1, fill1 = -1, line = -1;
  };
  Op& pendingStyle();
  void straight(std::int32_t x, std::int32_t y);
  void writeStyles(BitWriter& w, const Table& t) const;
  void writeFill(BitWriter& w, const FillStyle& f) const;

  int version_;
  bool nonZero_ = false;
  std::vector<Table> tables_;
  std::vector<Op> ops_;
  std::int32_t penX_ = 0, penY_ = 0;
  bool any_ = false;
  std::int32_t minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  std::uint16_t widest_ = 0;
  void include(std::int32_t x, std::int32_t y);
};

// Defines the shape in the movie and returns its character id.
std::uint16_t defineShape(MovieWriter& movie, const ShapeWriter& shape);

}  // namespace swfwriter
