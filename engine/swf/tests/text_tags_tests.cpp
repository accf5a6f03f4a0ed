/*
 * Writes fonts, static texts and edit fields with swfwriter, loads them through parseMovie and
 * compares the stored values with those written. The tests go through the whole movie load, not
 * the tag parsers directly, and find their characters by the ids the writer returned. The last
 * test repeats the load on ever longer prefixes of one movie.
 */
#include <gtest/gtest.h>

#include "engine/swf/movie.h"
#include "tools/swfwriter/text_writer.h"

using namespace engine::swf;

namespace {

// Glyph 0 is a box for 'A', glyph 1 a triangle whose code 0x263A does not fit in one byte, so the
// codes must be read at full width. Heights above the baseline are negative, as y grows downwards.
swfwriter::FontDesc twoGlyphFont() {
  swfwriter::FontDesc f;
  f.name = "Boxes";
  f.bold = true;
  f.ascent = 900;
  f.descent = 124;
  f.glyphs.push_back(swfwriter::Glyph::box('A', 0, -1000, 500, 0, 600));
  swfwriter::Glyph tri;
  tri.code = 0x263A;
  tri.advance = 700;
  tri.contours.push_back({{0, 0}, {512, -1024}, {1024, 0}});
  f.glyphs.push_back(tri);
  return f;
}

// Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value; a failed
// load is reported with its message and the test goes on.
std::unique_ptr<const Movie> parse(const swfwriter::MovieWriter& m) {
  ParseResult r = parseMovie(m.bytes());
  EXPECT_EQ(r.status, LoadStatus::Ok) << r.message;
  return std::move(r.movie);
}

// Every font version gives the same outlines in em units of 1024, the same
// codes and (where stored) the same metrics.
TEST(TextTags, FontVersionsReadAlike) {
  struct Case {
    int version;
    bool info2;
  } cases[] = {{1, false}, {1, true}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    // The trace number names the case: 11 is version 1 with info2, 30 is version 3 without.
    SCOPED_TRACE(c.version * 10 + c.info2);
    swfwriter::MovieWriter m;
    std::uint16_t id = swfwriter::defineFont(m, twoGlyphFont(), c.version, c.info2);
    auto movie = parse(m);
    const Font* f = movie->font(id);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, "Boxes");
    EXPECT_TRUE(f->bold);
    ASSERT_EQ(f->glyphs.size(), 2u);
    EXPECT_EQ(f->glyphFor('A'), 0);
    EXPECT_EQ(f->glyphFor(0x263A), 1);
    const GlyphOutline& box = f->glyphs[0];
    ASSERT_EQ(box.verbs.size(), 5u);  // a move and four lines back to the start
    EXPECT_EQ(box.verbs[0], GlyphOutline::Move);
    EXPECT_FLOAT_EQ(box.points[0].y, -1000);
    EXPECT_FLOAT_EQ(box.points[1].x, 500);
    EXPECT_FLOAT_EQ(box.points[4].x, 0);
    EXPECT_FLOAT_EQ(f->glyphs[1].points[1].x, 512);
    // Version 1 fonts are left out here, as they store no ascent, descent or advances.
    if (c.version >= 2) {
      EXPECT_FLOAT_EQ(f->ascent, 900);
      EXPECT_FLOAT_EQ(f->descent, 124);
      ASSERT_EQ(f->advances.size(), 2u);
      EXPECT_FLOAT_EQ(f->advances[1], 700);
    }
  }
}

TEST(TextTags, StaticTextKeepsPenAcrossRecords) {
  swfwriter::MovieWriter m;
  std::uint16_t font = swfwriter::defineFont(m, twoGlyphFont(), 2);
  swfwriter::TextRecord first;
  first.font = font;
  first.height = 400;
  first.hasColor = true;
  first.color = {255, 0, 0, 128};
  first.hasX = first.hasY = true;
  first.x = 100;
  first.y = 500;
  first.glyphs = {{0, 300}, {1, 250}};
  swfwriter::TextRecord second;  // no offsets: goes on where the first ended
  second.glyphs = {{1, 10}};
  std::uint16_t id = swfwriter::defineText(m, {0, 2000, 0, 1000}, {first, second});
  auto movie = parse(m);
  const Character* c = movie->find(id);
  ASSERT_TRUE(c && c->kind == CharacterKind::Text);
  const StaticText& t = movie->texts[c->index];
  ASSERT_EQ(t.glyphs.size(), 3u);
  // The pen starts at 100 and moves by each glyph's advance: 100 + 300 = 400, then 400 + 250 =
  // 650, where the second record begins.
  EXPECT_FLOAT_EQ(t.glyphs[1].x, 400);
  EXPECT_FLOAT_EQ(t.glyphs[2].x, 650);
  EXPECT_FLOAT_EQ(t.glyphs[2].y, 500);
  // The second record sets no font, height or colour, so these come from the first.
  EXPECT_EQ(t.glyphs[2].font, font);
  EXPECT_EQ(t.glyphs[2].height, 400);
  EXPECT_EQ(t.glyphs[2].color.r, 255);
  EXPECT_EQ(t.glyphs[2].color.a, 128);
  EXPECT_EQ(t.glyphs[2].glyph, 1);
}

TEST(TextTags, EditTextFields) {
  swfwriter::MovieWriter m;
  swfwriter::EditTextFields s;
  s.bounds = {20, 2020, 40, 640};
  // No font 7 is defined in this movie: the field keeps the id as it was read.
  s.font = 7;
  s.height = 360;
  s.color = {1, 2, 3, 4};
  s.wordWrap = s.multiline = s.html = s.useOutlines = s.border = true;
  s.hasLayout = true;
  s.align = 2;
  s.leftMargin = 40;
  s.rightMargin = 60;
  s.indent = 80;
  s.leading = -20;
  s.variable = "score";
  s.text = "<b>hi</b>";
  std::uint16_t id = swfwriter::defineEditText(m, s);
  auto movie = parse(m);
  const Character* c = movie->find(id);
  ASSERT_TRUE(c && c->kind == CharacterKind::EditText);
  const EditTextDef& e = movie->editTexts[c->index];
  EXPECT_EQ(e.bounds.xMax, 2020);
  EXPECT_EQ(e.bounds.yMin, 40);
  EXPECT_EQ(e.font, 7);
  EXPECT_EQ(e.fontHeight, 360);
  EXPECT_EQ(e.color.b, 3);
  EXPECT_EQ(e.color.a, 4);
  // readOnly is not set above; the flag comes from the writer's side.
  EXPECT_TRUE(e.wordWrap && e.multiline && e.html && e.useOutlines && e.border && e.readOnly);
  EXPECT_FALSE(e.password || e.autoSize);
  EXPECT_EQ(e.align, TextAlign::Center);
  EXPECT_EQ(e.leftMargin, 40);
  EXPECT_EQ(e.rightMargin, 60);
  EXPECT_EQ(e.indent, 80);
  EXPECT_EQ(e.leading, -20);
  EXPECT_EQ(e.variable, "score");
  EXPECT_EQ(e.initialText, "<b>hi</b>");
}

// Cut at every length, text tags never read past their data.
TEST(TextTags, TruncatedBodiesAreSafe) {
  swfwriter::MovieWriter m;
  std::uint16_t font = swfwriter::defineFont(m, twoGlyphFont(), 2);
  swfwriter::TextRecord r;
  r.font = font;
  r.height = 200;
  r.glyphs = {{0, 100}, {1, 100}};
  swfwriter::defineText(m, {0, 100, 0, 100}, {r});
  swfwriter::EditTextFields s;
  s.font = font;
  s.text = "abc";
  swfwriter::defineEditText(m, s);
  std::vector<std::uint8_t> b = m.bytes();
  // Starts at 8, the size of a SWF file's signature, version and length fields.
  for (std::size_t n = 8; n < b.size(); ++n) {
    std::vector<std::uint8_t> cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    ParseResult p = parseMovie(cut);
    // A cut movie may be refused outright; if one is returned, its fonts must not hold more glyphs
    // than the two written.
    if (!p.movie) continue;
    for (const Font& f : p.movie->fonts) EXPECT_LE(f.glyphs.size(), 2u);
  }
}

}  // namespace
