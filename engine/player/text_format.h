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
};

// Characters of one format, UTF-8; '\n' ends a paragraph.
struct TextRun {
  std::string text;
  TextFormat format;
};

// The HTML Flash Player's text fields read: <b>, <i>, <u>, <font face size
// color>, <p align>, <br> and character entities. Other tags are dropped,
// their text kept.
void parseHtml(std::string_view html, const TextFormat& base, std::vector<TextRun>& out);

// The characters of the runs without their formats.
std::string plainText(const std::vector<TextRun>& runs);

}  // namespace engine
