/*
 * Decodes the bodies of text tags from a Reader over one tag's data. Static text becomes a flat
 * list of glyphs, each carrying its own style and position; an edit field becomes a set of
 * properties whose presence is told by two flag bytes. Both functions fill out as they read, so
 * after a false return it may hold part of the data.
 */
#include "engine/swf/text_tags.h"

#include "engine/swf/shrink.h"

namespace engine::swf {

bool parseDefineText(Reader r, bool text2, StaticText& out) {
  out.bounds = readRect(r);
  out.matrix = readMatrix(r);
  int glyphBits = r.u8(), advanceBits = r.u8();
  if (!r.ok() || glyphBits > 32 || advanceBits > 32) return false;
  // Style and pen outlive a record: each record changes only what its flags name.
  TextGlyph style;
  float x = 0, y = 0;
  while (r.ok() && !r.atEnd()) {
    std::uint8_t flags = r.u8();
    if (flags == 0) break;
    if (flags & 0x08) style.font = r.u16();
    if (flags & 0x04) style.color = text2 ? readRgba(r) : readRgb(r);
    if (flags & 0x01) x = r.s16();
    if (flags & 0x02) y = r.s16();
    // The height shares the font's flag but stands after the offsets in the data, so it cannot be
    // read together with the font.
    if (flags & 0x08) style.height = r.u16();
    std::uint32_t count = r.u8();
    // Each entry takes at least a bit; a count beyond the bytes left is damage.
    if (!r.ok() || (glyphBits + advanceBits) * count > r.remaining() * 8) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      TextGlyph g = style;
      g.glyph = static_cast<std::uint16_t>(r.ub(glyphBits));
      g.x = x;
      g.y = y;
      x += static_cast<float>(r.sb(advanceBits));
      out.glyphs.push_back(g);
    }
    // Glyph entries are bit fields; the next record starts on a whole byte.
    r.align();
  }
  shrinkToFit(out.glyphs);
  return r.ok() || !out.glyphs.empty();
}

bool parseDefineEditText(Reader r, EditTextDef& out) {
  out.bounds = readRect(r);
  std::uint8_t a = r.u8(), b = r.u8();
  if (!r.ok()) return false;
  bool hasText = a & 0x80;
  out.wordWrap = a & 0x40;
  out.multiline = a & 0x20;
  out.password = a & 0x10;
  out.readOnly = a & 0x08;
  out.hasColor = a & 0x04;
  out.hasMaxLength = a & 0x02;
  out.hasFont = a & 0x01;
  bool hasFontClass = b & 0x80;
  out.autoSize = b & 0x40;
  out.hasLayout = b & 0x20;
  out.noSelect = b & 0x10;
  out.border = b & 0x08;
  out.wasStatic = b & 0x04;
  out.html = b & 0x02;
  out.useOutlines = b & 0x01;
  if (out.hasFont) out.font = r.u16();
  if (hasFontClass) out.fontClass = std::string(r.string());
  if (out.hasFont || hasFontClass) out.fontHeight = r.u16();
  if (out.hasColor) out.color = readRgba(r);
  if (out.hasMaxLength) out.maxLength = r.u16();
  if (out.hasLayout) {
    std::uint8_t align = r.u8();
    // Values other than 1, 2 and 3 fall back to Left.
    out.align = align == 1 ? TextAlign::Right : align == 2 ? TextAlign::Center : align == 3 ? TextAlign::Justify
                                                                                            : TextAlign::Left;
    out.leftMargin = r.u16();
    out.rightMargin = r.u16();
    out.indent = r.u16();
    out.leading = r.s16();
  }
  out.variable = std::string(r.string());
  if (hasText) out.initialText = std::string(r.string());
  return r.ok();
}

}  // namespace engine::swf
