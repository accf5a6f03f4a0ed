#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/swf/reader.h"

namespace engine::swf {

// A glyph or device-font outline, y down, origin on the baseline, in units
// of an em square kEmUnits high. Embedded and device glyphs share it so one
// drawer serves both.
struct GlyphOutline {
  static constexpr float kEmUnits = 1024;
  enum Verb : std::uint8_t { Move, Line, Quad };  // Move, Line take a point; Quad two
  std::vector<std::uint8_t> verbs;
  std::vector<Point> points;
  bool nonZero = false;  // outlines from device fonts wind; embedded ones are even-odd
  bool empty() const { return verbs.empty(); }
};

// DefineFont, DefineFont2 or DefineFont3, with DefineFontInfo/2's names and
// codes merged in. Every measure is in em units of 1024 (DefineFont3's finer
// grid is scaled down on reading).
struct Font {
  std::uint16_t id = 0;
  std::string name;  // as stored; the movie's encoding
  bool bold = false, italic = false, smallText = false;
  bool wideCodes = false;  // codes are UTF-16 units; else bytes of the movie's code page
  bool hasLayout = false;
  float ascent = 0, descent = 0, leading = 0;
  std::vector<GlyphOutline> glyphs;
  std::vector<std::uint16_t> codes;   // per glyph, when known
  std::vector<float> advances;        // per glyph, with layout

  // The glyph drawing `code`, or -1.
  int glyphFor(std::uint16_t code) const;
};

// The body after the tag header. False when it is damaged beyond use.
bool parseDefineFont(Reader r, Font& out);
bool parseDefineFont2(Reader r, bool font3, Font& out);
// Adds a DefineFontInfo or DefineFontInfo2 body, read past its font id, to
// the font it names.
bool parseFontInfo(Reader r, bool info2, Font& font);

}  // namespace engine::swf
