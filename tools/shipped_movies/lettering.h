#pragma once
#include <cstdint>
#include <string_view>

#include "tools/swfwriter/shape_writer.h"

// Stroke lettering for the shipped movies: capitals, digits and a little
// punctuation drawn as polylines on a 4 x 6 grid, so text needs no font file.
namespace shipped {

struct Lettering {
  std::int32_t unit = 140;  // twips per grid step
  std::int32_t advance() const { return unit * 6; }  // one glyph and its gap
  std::int32_t capHeight() const { return unit * 6; }
};

// Width of a text set in this lettering, without the gap after the last glyph.
std::int32_t textWidth(std::string_view text, const Lettering& l);

// Adds the strokes of `text` to the shape with the current line style, the
// top left of the first glyph at (x, y). Unknown characters leave a gap.
void drawText(swfwriter::ShapeWriter& shape, std::string_view text, std::int32_t x,
              std::int32_t y, const Lettering& l);

}  // namespace shipped
