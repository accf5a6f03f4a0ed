#pragma once
#include <cstdint>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/player/device_fonts.h"
#include "engine/player/text_format.h"
#include "engine/swf/movie.h"

namespace engine {

// A glyph placed in the field's coordinates (twips): its outline's em
// units times `scale`, moved to the origin (x, y) on the baseline.
struct LaidGlyph {
  const swf::GlyphOutline* outline = nullptr;
  float x = 0, y = 0, scale = 0;
  Rgba color;
  bool device = false;  // a device font's: drawn unscaled by the field's matrix
};

struct LaidRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  Rgba color;
  bool device = false;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;
  std::vector<LaidRect> underlines;
  float textWidth = 0, textHeight = 0;  // of the lines, without the gutter; twips
  std::uint32_t lines = 0;
  // Each line's top and bottom below the first line's top, twips: what
  // scrolling counts in.
  std::vector<float> lineTops, lineBottoms;
};

// Flash Player keeps text two pixels inside a field's bounds.
constexpr float kTextGutter = 40;

// Lays the runs out in a field of `field`'s bounds and settings: lines
// broken at newlines (multiline fields) and, with word wrap, at spaces
// before the width is passed; each line aligned by its paragraph. Glyphs
// come from the movie's embedded fonts when the field uses outlines, else
// from the device fonts (none drawn when `device` is null).
void layoutText(const std::vector<TextRun>& runs, const swf::EditTextDef& field, const swf::Movie& movie,
                DeviceFonts* device, TextLayout& out);

}  // namespace engine
