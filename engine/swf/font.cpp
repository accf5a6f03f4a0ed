/*
 * Reads embedded fonts into outlines, character codes and measures. parseDefineFont gives glyphs
 * alone, and parseFontInfo adds the name and codes later; parseDefineFont2 reads all of it from
 * one body. Each finds the glyph records through an offset table and leaves them to readGlyphs.
 * Glyphs, codes and advances are matched by index, so parseFontInfo must run after the glyphs are
 * there, as it reads as many codes as there are glyphs.
 */
#include "engine/swf/font.h"

#include <algorithm>

#include "engine/swf/shape_paths.h"
#include "engine/swf/shrink.h"

namespace engine::swf {
namespace {

// Glyph i's records lie between offsets[i] and the next offset (the last
// one ends at `end`), counted from `table`.
void readGlyphs(Reader table, const std::vector<std::uint32_t>& offsets, std::uint32_t end, float scale,
                Font& out) {
  std::vector<RawEdge> edges;
  std::vector<TwipPoint> points;
  out.glyphs.resize(offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    std::uint32_t from = offsets[i];
    std::uint32_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
    // A glyph with no records or bad offsets stays empty but keeps its place, so the codes still
    // line up with the glyphs after it.
    if (from >= to || to > table.remaining()) continue;
    Reader r(table.here() + from, to - from);
    if (!readGlyphRecords(r, edges, points)) continue;
    GlyphOutline& g = out.glyphs[i];
    auto at = [&](std::uint32_t p) {
      return Point{static_cast<float>(points[p].x) * scale, static_cast<float>(points[p].y) * scale};
    };
    // No point has this index, so the first edge begins with a Move. After that a Move is needed
    // only where an edge does not start at the last one's end: a curve from point 4 has its
    // control at 5 and ends at 6, and an edge starting at 6 just goes on.
    std::uint32_t pen = ~0u;
    for (const RawEdge& e : edges) {
      if (e.start != pen) {
        g.verbs.push_back(GlyphOutline::Move);
        g.points.push_back(at(e.start));
      }
      if (e.curve) {
        g.verbs.push_back(GlyphOutline::Quad);
        g.points.push_back(at(e.start + 1));
        g.points.push_back(at(e.start + 2));
        pen = e.start + 2;
      } else {
        g.verbs.push_back(GlyphOutline::Line);
        g.points.push_back(at(e.start + 1));
        pen = e.start + 1;
      }
    }
    shrinkToFit(g.verbs);
    shrinkToFit(g.points);
  }
}

std::string readName(Reader& r) {
  std::uint8_t length = r.u8();
  std::string name;
  for (std::uint8_t i = 0; i < length && r.ok(); ++i) {
    char c = static_cast<char>(r.u8());
    if (r.ok()) name += c;
  }
  // Some authoring tools count a terminating zero in the length.
  while (!name.empty() && name.back() == '\0') name.pop_back();
  return name;
}

}  // namespace

int Font::glyphFor(std::uint16_t code) const {
  // The first match wins when a code is listed twice. Either list may be the shorter, so both
  // bound the search.
  for (std::size_t i = 0; i < codes.size() && i < glyphs.size(); ++i)
    if (codes[i] == code) return static_cast<int>(i);
  return -1;
}

bool parseDefineFont(Reader r, Font& out) {
  out.id = r.u16();
  // Offsets count from the start of the offset table, so this copy stays there while r reads on.
  Reader table = r;
  std::uint16_t first = r.u16();
  if (!r.ok()) return false;
  // The first offset is also the offset table's size.
  std::uint32_t count = first / 2;
  if (count == 0 || first > table.remaining()) return r.ok();
  std::vector<std::uint32_t> offsets{first};
  for (std::uint32_t i = 1; i < count && r.ok(); ++i) offsets.push_back(r.u16());
  if (!r.ok()) return false;
  readGlyphs(table, offsets, static_cast<std::uint32_t>(table.remaining()), 1, out);
  return true;
}

bool parseDefineFont2(Reader r, bool font3, Font& out) {
  out.id = r.u16();
  std::uint8_t flags = r.u8();
  out.hasLayout = flags & 0x80;
  out.smallText = flags & 0x20;
  bool wideOffsets = flags & 0x08;
  out.wideCodes = font3 || (flags & 0x04);
  out.italic = flags & 0x02;
  out.bold = flags & 0x01;
  r.u8();  // language
  out.name = readName(r);
  std::uint32_t count = r.u16();
  if (!r.ok()) return false;
  Reader table = r;
  std::size_t offsetSize = wideOffsets ? 4 : 2;
  // Checked before the table is allocated, so a damaged count asks for no more than the data could
  // fill.
  if (static_cast<std::size_t>(count) * offsetSize > r.remaining()) return false;
  std::vector<std::uint32_t> offsets(count);
  for (std::uint32_t& o : offsets) o = wideOffsets ? r.u32() : r.u16();
  // A font without glyphs (a device font's stand-in) may leave the code
  // table offset out.
  std::uint32_t codeTable = wideOffsets ? r.u32() : r.u16();
  if (count == 0) return true;
  if (!r.ok() || codeTable > table.remaining()) return false;
  // DefineFont3 draws on a grid 20 times finer than its em square of 1024.
  const float scale = font3 ? 1.0f / 20 : 1.0f;
  readGlyphs(table, offsets, codeTable, scale, out);
  Reader codes = table;
  codes.skip(codeTable);
  out.codes.resize(count);
  for (std::uint16_t& c : out.codes) c = out.wideCodes ? codes.u16() : codes.u8();
  // A code table cut short is dropped whole. The glyphs remain, but glyphFor then answers -1 for
  // every code.
  if (!codes.ok()) {
    out.codes.clear();
    return true;
  }
  if (!out.hasLayout) return true;
  out.ascent = codes.u16() * scale;
  out.descent = codes.u16() * scale;
  out.leading = codes.s16() * scale;
  // Read aside and handed over only when complete, so a short table never leaves some glyphs with
  // an advance of zero.
  std::vector<float> advances(count);
  for (float& a : advances) a = codes.s16() * scale;
  // Bounds and kerning are not needed to lay text out as Flash Player does.
  if (codes.ok()) out.advances = std::move(advances);
  else out.hasLayout = false;
  return true;
}

bool parseFontInfo(Reader r, bool info2, Font& font) {
  std::string name = readName(r);
  std::uint8_t flags = r.u8();
  if (info2) r.u8();  // language
  // Nothing in the font has changed up to here, so a failure leaves it as it was.
  if (!r.ok()) return false;
  font.name = name;
  font.smallText = flags & 0x20;
  font.italic = flags & 0x04;
  font.bold = flags & 0x02;
  font.wideCodes = info2 || (flags & 0x01);
  std::size_t count = font.glyphs.size();
  std::vector<std::uint16_t> codes;
  // A code takes at least one byte, so the data left also bounds how many there can be.
  codes.reserve(std::min(count, r.remaining()));
  for (std::size_t i = 0; i < count && r.ok(); ++i) {
    std::uint16_t c = font.wideCodes ? r.u16() : r.u8();
    if (r.ok()) codes.push_back(c);
  }
  font.codes = std::move(codes);
  return true;
}

}  // namespace engine::swf
