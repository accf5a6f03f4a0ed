#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/swf/reader.h"

namespace engine::swf {

// One glyph of a static text, in the text's own coordinates (twips).
struct TextGlyph {
  std::uint16_t font = 0;  // character id
  std::uint16_t glyph = 0;  // index into the font's glyphs
  std::uint16_t height = 0;  // twips: the em square's size
  Rgba color;
  float x = 0, y = 0;  // the glyph origin, on the baseline
};

// DefineText or DefineText2.
struct StaticText {
  TwipRect bounds;
  Matrix matrix;  // text coordinates to the character's
  std::vector<TextGlyph> glyphs;
};

bool parseDefineText(Reader r, bool text2, StaticText& out);

enum class TextAlign : std::uint8_t { Left, Right, Center, Justify };

// DefineEditText: the field as the author set it up.
struct EditTextDef {
  TwipRect bounds;
  bool wordWrap = false, multiline = false, password = false, readOnly = false;
  bool autoSize = false, noSelect = false, border = false, wasStatic = false;
  bool html = false, useOutlines = false;
  bool hasFont = false, hasColor = false, hasMaxLength = false, hasLayout = false;
  std::uint16_t font = 0;  // character id, when hasFont
  std::string fontClass;
  std::uint16_t fontHeight = 240;  // twips
  Rgba color{0, 0, 0, 255};
  std::uint16_t maxLength = 0;
  TextAlign align = TextAlign::Left;
  std::uint16_t leftMargin = 0, rightMargin = 0, indent = 0;  // twips
  std::int16_t leading = 0;
  std::string variable;     // as stored: the movie's encoding
  std::string initialText;  // likewise
};

bool parseDefineEditText(Reader r, EditTextDef& out);

}  // namespace engine::swf
