/*
 * Builds the bodies of SWF font and text tags and hands them to the movie. The three define
 * functions first take a new character id, put it at the head of the body, pass the finished body
 * to movie.tag and return the id, so a font's id can be used in later text records. Glyph outlines
 * are packed as bits into shapes padded to whole bytes, because the font bodies address them by
 * byte offset. Fields are written in the fixed order a reader expects, and flag bytes tell it
 * which optional ones are there.
 */
#include "tools/swfwriter/text_writer.h"

#include <algorithm>

namespace swfwriter {
namespace {

// The 4-bit width field holds the width minus 2, hence the floor of 2 bits even for a zero move.
// An edge of (1024, 0) needs 12 bits with the sign, so 10 is stored and both deltas take 12 bits.
void writeStraight(BitWriter& w, std::int32_t dx, std::int32_t dy) {
  int bits = std::max(2, BitWriter::signedBits({dx, dy}));
  w.ub(1, 1);  // edge
  w.ub(1, 1);  // straight
  w.ub(static_cast<std::uint32_t>(bits - 2), 4);
  w.ub(1, 1);  // general line
  w.sb(dx, bits);
  w.sb(dy, bits);
}

// A SHAPE with one fill bit and no line bits: each contour a move with
// fill0 set, then its edges back to the start.
std::vector<std::uint8_t> glyphShape(const Glyph& g, int scale) {
  BitWriter w;
  w.ub(1, 4);
  w.ub(0, 4);
  bool first = true;
  for (const auto& contour : g.contours) {
    // Skipped before first is cleared, so the fill is selected by the first contour that has
    // points. A glyph with none, such as a space, is just the end record.
    if (contour.empty()) continue;
    GlyphPoint start{contour[0].x * scale, contour[0].y * scale};
    // A move is measured from the glyph's origin, while the edges after it are measured from the
    // pen. That is why start is written as it is and only the edges subtract.
    int bits = std::max(1, BitWriter::signedBits({start.x, start.y}));
    w.ub(0, 1);
    w.ub(first ? 0x03 : 0x01, 5);  // move, and on the first fill0
    w.ub(static_cast<std::uint32_t>(bits), 5);
    w.sb(start.x, bits);
    w.sb(start.y, bits);
    // The index of the fill, in the one fill bit declared above. It stays selected for later
    // contours, which therefore carry neither the flag nor the index.
    if (first) w.ub(1, 1);
    first = false;
    GlyphPoint pen = start;
    // Running i up to size() and wrapping it closes the contour: four points give edges to points
    // 1, 2, 3 and then 0. The caller need not repeat the first point.
    for (std::size_t i = 1; i <= contour.size(); ++i) {
      const GlyphPoint& p = contour[i % contour.size()];
      GlyphPoint to{p.x * scale, p.y * scale};
      writeStraight(w, to.x - pen.x, to.y - pen.y);
      pen = to;
    }
  }
  // A non-edge record with all five flags clear ends the shape.
  w.ub(0, 6);
  // Padding to a whole byte lets the next shape start at the offset computed from this one's size.
  w.align();
  return w.take();
}

void writeName(BitWriter& w, const std::string& name) {
  // The length takes one byte, so a name may have at most 255 bytes; no terminator follows.
  w.u8(static_cast<std::uint8_t>(name.size()));
  for (char c : name) w.u8(static_cast<std::uint8_t>(c));
}

std::vector<std::uint8_t> font1Body(std::uint16_t id, const FontDesc& f) {
  std::vector<std::vector<std::uint8_t>> shapes;
  for (const Glyph& g : f.glyphs) shapes.push_back(glyphShape(g, 1));
  BitWriter w;
  w.u16(id);
  // Offsets count from the start of the table, at 2 bytes an entry: with 3 glyphs the first shape
  // is at 6. A reader gets the glyph count back by halving that first offset. Each offset must fit
  // 16 bits.
  std::uint32_t offset = static_cast<std::uint32_t>(shapes.size() * 2);
  for (const auto& s : shapes) {
    w.u16(static_cast<std::uint16_t>(offset));
    offset += static_cast<std::uint32_t>(s.size());
  }
  for (const auto& s : shapes) w.bytes(s);
  return w.take();
}

std::vector<std::uint8_t> fontInfoBody(std::uint16_t id, const FontDesc& f, bool info2) {
  BitWriter w;
  w.u16(id);
  writeName(w, f.name);
  bool wide = info2 || f.wideCodes;
  w.u8(static_cast<std::uint8_t>((f.italic ? 0x04 : 0) | (f.bold ? 0x02 : 0) | (wide ? 0x01 : 0)));
  if (info2) w.u8(1);
  // No count is written here. The codes match the shapes of font1Body by position, so both must
  // walk f.glyphs in the same order.
  for (const Glyph& g : f.glyphs) wide ? w.u16(g.code) : w.u8(static_cast<std::uint8_t>(g.code));
  return w.take();
}

std::vector<std::uint8_t> font2Body(std::uint16_t id, const FontDesc& f, bool font3) {
  const int scale = font3 ? 20 : 1;
  std::vector<std::vector<std::uint8_t>> shapes;
  for (const Glyph& g : f.glyphs) shapes.push_back(glyphShape(g, scale));
  bool wideCodes = font3 || f.wideCodes;
  BitWriter w;
  w.u16(id);
  // 0x08 announces 32-bit offsets, which the table below relies on. The wide code bit must agree
  // with the width used for the code table.
  w.u8(static_cast<std::uint8_t>((f.layout ? 0x80 : 0) | 0x08 | (wideCodes ? 0x04 : 0) | (f.italic ? 0x02 : 0) |
                                 (f.bold ? 0x01 : 0)));
  w.u8(1);
  writeName(w, f.name);
  w.u16(static_cast<std::uint16_t>(f.glyphs.size()));
  // One entry more than there are glyphs, at 4 bytes each: with 3 glyphs the first shape is at 16.
  // The extra entry points at the code table, so the codes must come straight after the shapes.
  std::uint32_t offset = static_cast<std::uint32_t>((shapes.size() + 1) * 4);
  for (const auto& s : shapes) {
    w.u32(offset);
    offset += static_cast<std::uint32_t>(s.size());
  }
  w.u32(offset);  // the code table
  for (const auto& s : shapes) w.bytes(s);
  for (const Glyph& g : f.glyphs) wideCodes ? w.u16(g.code) : w.u8(static_cast<std::uint8_t>(g.code));
  if (f.layout) {
    w.u16(static_cast<std::uint16_t>(f.ascent * scale));
    w.u16(static_cast<std::uint16_t>(f.descent * scale));
    w.u16(static_cast<std::uint16_t>(f.leading * scale));
    // Metrics use the same scale as the outlines: an advance of 1024 is written as 20480 in
    // DefineFont3.
    for (const Glyph& g : f.glyphs) w.u16(static_cast<std::uint16_t>(g.advance * scale));
    for (std::size_t i = 0; i < f.glyphs.size(); ++i) writeRect(w, Rect{});
    w.u16(0);  // no kerning
  }
  return w.take();
}

}  // namespace

Glyph Glyph::box(std::uint16_t code, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 std::int16_t advance) {
  Glyph g;
  g.code = code;
  g.advance = advance;
  // Four corners are enough, since glyphShape adds the edge back to the first.
  g.contours.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  return g;
}

std::uint16_t defineFont(MovieWriter& movie, const FontDesc& font, int version, bool info2) {
  std::uint16_t id = movie.newCharacterId();
  if (version == 1) {
    movie.tag(texttag::DefineFont, font1Body(id, font));
    movie.tag(info2 ? texttag::DefineFontInfo2 : texttag::DefineFontInfo, fontInfoBody(id, font, info2));
  } else {
    // Any version other than 1 and 3 gives DefineFont2; info2 matters for version 1 alone.
    movie.tag(version == 3 ? texttag::DefineFont3 : texttag::DefineFont2, font2Body(id, font, version == 3));
  }
  return id;
}

std::uint16_t defineText(MovieWriter& movie, const Rect& bounds, const std::vector<TextRecord>& records,
                         bool text2, const Matrix& matrix) {
  // One pair of bit widths serves the whole tag and is written before the records, so all of them
  // are scanned first. A highest glyph of 5 takes 3 bits, and advances from 0 to 1000 take 11 with
  // the sign. Starting at 0 also covers an empty list.
  std::uint32_t maxGlyph = 0;
  std::int32_t minAdvance = 0, maxAdvance = 0;
  for (const TextRecord& r : records)
    for (const TextRecord::Entry& e : r.glyphs) {
      maxGlyph = std::max<std::uint32_t>(maxGlyph, e.glyph);
      minAdvance = std::min(minAdvance, e.advance);
      maxAdvance = std::max(maxAdvance, e.advance);
    }
  int glyphBits = std::max(1, BitWriter::unsignedBits({maxGlyph}));
  int advanceBits = std::max(1, BitWriter::signedBits({minAdvance, maxAdvance}));
  std::uint16_t id = movie.newCharacterId();
  BitWriter w;
  w.u16(id);
  writeRect(w, bounds);
  writeMatrix(w, matrix);
  w.u8(static_cast<std::uint8_t>(glyphBits));
  w.u8(static_cast<std::uint8_t>(advanceBits));
  for (const TextRecord& r : records) {
    // 0x80 is set in every record, so none can be taken for the zero byte that ends the list.
    w.u8(static_cast<std::uint8_t>(0x80 | (r.font ? 0x08 : 0) | (r.hasColor ? 0x04 : 0) | (r.hasY ? 0x02 : 0) |
                                   (r.hasX ? 0x01 : 0)));
    if (r.font) w.u16(r.font);
    if (r.hasColor) text2 ? writeRgba(w, r.color) : writeRgb(w, r.color);
    if (r.hasX) w.u16(static_cast<std::uint16_t>(r.x));
    if (r.hasY) w.u16(static_cast<std::uint16_t>(r.y));
    // The height belongs to the font and shares its flag, yet comes after the offsets.
    if (r.font) w.u16(r.height);
    // A one-byte count: longer runs have to be split into records of at most 255 glyphs.
    w.u8(static_cast<std::uint8_t>(r.glyphs.size()));
    for (const TextRecord::Entry& e : r.glyphs) {
      w.ub(e.glyph, glyphBits);
      w.sb(e.advance, advanceBits);
    }
    // Glyph entries are bit fields, but the next record's flags start on a byte.
    w.align();
  }
  w.u8(0);
  movie.tag(text2 ? texttag::DefineText2 : texttag::DefineText, w.take());
  return id;
}

std::uint16_t defineEditText(MovieWriter& movie, const EditTextFields& s) {
  std::uint16_t id = movie.newCharacterId();
  BitWriter w;
  w.u16(id);
  writeRect(w, s.bounds);
  w.align();
  // These two bytes tell a reader which optional fields follow, so each flag and the matching
  // condition below must change together.
  w.u8(static_cast<std::uint8_t>((s.hasText ? 0x80 : 0) | (s.wordWrap ? 0x40 : 0) | (s.multiline ? 0x20 : 0) |
                                 (s.readOnly ? 0x08 : 0) | (s.hasColor ? 0x04 : 0) | (s.font ? 0x01 : 0)));
  w.u8(static_cast<std::uint8_t>((s.autoSize ? 0x40 : 0) | (s.hasLayout ? 0x20 : 0) | (s.noSelect ? 0x10 : 0) |
                                 (s.border ? 0x08 : 0) | (s.html ? 0x02 : 0) | (s.useOutlines ? 0x01 : 0)));
  if (s.font) {
    w.u16(s.font);
    w.u16(s.height);
  }
  if (s.hasColor) writeRgba(w, s.color);
  if (s.hasLayout) {
    w.u8(s.align);
    w.u16(s.leftMargin);
    w.u16(s.rightMargin);
    w.u16(s.indent);
    w.u16(static_cast<std::uint16_t>(s.leading));
  }
  // The variable name has no flag and is written even when empty; leaving it out would make the
  // text be read as the name.
  w.string(s.variable.c_str());
  if (s.hasText) w.string(s.text.c_str());
  movie.tag(texttag::DefineEditText, w.take());
  return id;
}

}  // namespace swfwriter
