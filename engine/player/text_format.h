#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/swf/text_tags.h"

namespace engine {

// How a run of an edit text's characters looks.
struct TextFormat {
  std::string font;  // a font name: the movie's embedded font of that name, else a device font
  std::uint16_t fontId = 0;  // the field's own embedded font, while no <font face> overrides it
  float size = 240;  // twips
  Rgba color{0, 0, 0, 255};
  bool bold = false, italic = false, underline = false;
  swf::TextAlign align = swf::TextAlign::Left;  // of the paragraph the run is in
  // The paragraph's margins, its first line's indent, the indent of all its
  // lines and the space below each line, twips; the field's at first.
  float leftMargin = 0, rightMargin = 0, indent = 0, blockIndent = 0, leading = 0;
  float letterSpacing = 0;  // twips added after each character
  bool bullet = false, kerning = false;
  std::string url, target;
  std::vector<std::int32_t> tabStops;  // pixels
};

bool sameFormat(const TextFormat& a, const TextFormat& b);

// Characters of one format, UTF-8; '\n' ends a paragraph.
struct TextRun {
  std::string text;
  TextFormat format;
};

// The HTML Flash Player's text fields read: <b>, <i>, <u>, <font face size
// color>, <p align>, <br> and character entities. Other tags are dropped,
// their text kept. From version 7 a paragraph's closing newline waits for
// more text, and a newline that comes next stands in for it.
void parseHtml(std::string_view html, const TextFormat& base, std::vector<TextRun>& out, int version);
// How a field reads it: condenseWhite drops text of white space only between
// tags and makes each other run of white space one space; a field of one
// line takes no line breaks from <br>.
struct HtmlOptions {
  bool condenseWhite = false;
  bool multiline = true;
};
void parseHtml(std::string_view html, const TextFormat& base, std::vector<TextRun>& out, int version,
               HtmlOptions options);

// The runs as Flash Player writes a field's htmlText: a <P> for each
// paragraph, <FONT> with what differs from the paragraph's first run, <B>,
// <I>, <U> and <A> as the runs have them, and <TEXTFORMAT> for spacing.
std::string writeHtml(const std::vector<TextRun>& runs);

// The characters of the runs without their formats.
std::string plainText(const std::vector<TextRun>& runs);

}  // namespace engine
