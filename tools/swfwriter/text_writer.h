#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/swfwriter/movie_writer.h"

namespace swfwriter {

namespace texttag {
enum : std::uint16_t {
  DefineFont = 10, DefineText = 11, DefineFontInfo = 13, DefineText2 = 33, DefineEditText = 37,
  DefineFont2 = 48, DefineFontInfo2 = 62, DefineFont3 = 75,
};
}

struct GlyphPoint {
  std::int32_t x = 0, y = 0;
};

// A glyph as closed polygons on an em square of 1024 units, y down, with
// the baseline at 0: squares and triangles make pixels easy to predict.
struct Glyph {
  std::uint16_t code = 0;
  std::vector<std::vector<GlyphPoint>> contours;
  std::int16_t advance = 1024;

  static Glyph box(std::uint16_t code, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                   std::int16_t advance = 1024);
};

struct FontDesc {
  std::string name = "Boxes";
  bool bold = false, italic = false;
  bool layout = true;  // ascent, descent, leading and advances
  bool wideCodes = true;
  std::int16_t ascent = 1024, descent = 0, leading = 0;
  std::vector<Glyph> glyphs;
};

// DefineFont (its codes and name in a DefineFontInfo or DefineFontInfo2
// behind it), DefineFont2 or DefineFont3 (coordinates 20 times finer);
// returns the font's character id.
std::uint16_t defineFont(MovieWriter& movie, const FontDesc& font, int version, bool info2 = false);

// One TEXTRECORD: a style change, then glyph indices with their advances.
struct TextRecord {
  std::uint16_t font = 0;  // 0: keeps the font of the record before
  std::uint16_t height = 0;  // twips
  bool hasColor = false;
  Rgba color;
  bool hasX = false, hasY = false;
  std::int16_t x = 0, y = 0;
  struct Entry {
    std::uint16_t glyph = 0;
    std::int32_t advance = 0;
  };
  std::vector<Entry> glyphs;
};

// DefineText (colours without alpha) or DefineText2.
std::uint16_t defineText(MovieWriter& movie, const Rect& bounds, const std::vector<TextRecord>& records,
                         bool text2 = true, const Matrix& matrix = {});

struct EditTextFields {
  Rect bounds;
  std::uint16_t font = 0;  // 0: none
  std::uint16_t height = 240;
  bool hasColor = true;
  Rgba color{0, 0, 0, 255};
  bool wordWrap = false, multiline = false, readOnly = true, html = false, useOutlines = false;
  bool border = false, noSelect = true, autoSize = false;
  bool hasLayout = false;
  std::uint8_t align = 0;  // 0 left, 1 right, 2 center, 3 justify
  std::uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
  std::int16_t leading = 0;
  std::string variable;
  bool hasText = true;
  std::string text;  // bytes as the movie stores them
};

std::uint16_t defineEditText(MovieWriter& movie, const EditTextFields& fields);

}  // namespace swfwriter
