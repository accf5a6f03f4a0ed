#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/player/tests/player_fixture.h"
#include "engine/player/utf8.h"
#include "engine/player/windows1252.h"
#include "tools/swfwriter/text_writer.h"

// Fonts of square glyphs, so that what text must show can be drawn again
// with rectangles and the two pictures compared.
namespace {

constexpr swfwriter::Rgba kWhite{255, 255, 255};

// 'A' fills its em square; 'b' fills its left half; ' ' draws nothing;
// 0xE9 (é) is a square a quarter of the em, at the baseline.
swfwriter::FontDesc boxFont(bool bold = false) {
  swfwriter::FontDesc f;
  f.bold = bold;
  f.ascent = 1024;
  f.descent = 0;
  f.glyphs.push_back(swfwriter::Glyph::box('A', 0, -1024, bold ? 1024 : 512, 0, 1024));
  f.glyphs.push_back(swfwriter::Glyph::box('b', 0, -1024, 512, 0, 512));
  swfwriter::Glyph space;
  space.code = ' ';
  space.advance = 512;
  f.glyphs.push_back(space);
  f.glyphs.push_back(swfwriter::Glyph::box(0xE9, 0, -256, 256, 0, 512));
  return f;
}

struct Box {
  int x0, y0, x1, y1;  // twips
  swfwriter::Rgba color;
};

// The picture the text must give: the same stage with rectangles.
std::vector<std::uint32_t> expected(int width, int height, const std::vector<Box>& boxes) {
  swfwriter::MovieWriter m(stage(width, height));
  m.backgroundColor(kWhite);
  std::uint16_t depth = 1;
  for (const Box& b : boxes) m.place(m.defineRectangle({b.x0, b.x1, b.y0, b.y1}, b.color), depth++);
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  return s.pixels;
}

// Pixels that differ by more than the corpus's tolerance.
int differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    for (int shift = 0; shift < 32; shift += 8)
      if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 3) {
        ++n;
        break;
      }
  return n + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

std::vector<std::uint32_t> rendered(const swfwriter::MovieWriter& m, engine::Host* host = nullptr) {
  engine::Player player(host);
  EXPECT_TRUE(player.load(m.bytes()).ok());
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(player.stageWidth() * player.stageHeight()));
  engine::render::Surface surface{pixels.data(), player.stageWidth(), player.stageHeight(), player.stageWidth()};
  player.render(surface);
  return pixels;
}

swfwriter::MovieWriter movie(int version = 6) {
  swfwriter::MovieWriter::Header h = stage(100, 60);
  h.version = static_cast<std::uint8_t>(version);
  swfwriter::MovieWriter m(h);
  m.backgroundColor(kWhite);
  return m;
}

}  // namespace

// Static text draws its glyphs at their records' offsets and heights, in
// their colours, from any version of font.
TEST(TextRender, StaticTextFromEveryFontVersion) {
  for (int version : {1, 2, 3}) {
    for (bool text2 : {false, true}) {
      SCOPED_TRACE(version * 10 + text2);
      swfwriter::MovieWriter m = movie();
      std::uint16_t font = swfwriter::defineFont(m, boxFont(), version);
      swfwriter::TextRecord r;
      r.font = font;
      r.height = 400;
      r.hasColor = true;
      r.color = {200, 0, 0};
      r.hasX = r.hasY = true;
      r.x = 100;
      r.y = 500;
      r.glyphs = {{0, 600}, {1, 300}};
      swfwriter::TextRecord blue;  // goes on from the pen, one line down
      blue.hasColor = true;
      blue.color = {0, 0, 255};
      blue.hasY = true;
      blue.y = 1000;
      blue.glyphs = {{0, 400}};
      std::uint16_t text = swfwriter::defineText(m, {0, 2000, 0, 1200}, {r, blue}, text2);
      m.place(text, 1, at(10, 5));
      m.showFrame();
      // 'A' at x 100 fills 0..512 of its em (200 twips at height 400).
      EXPECT_EQ(differing(rendered(m), expected(100, 60,
                                                {{300, 200, 500, 600, {200, 0, 0}},
                                                 {900, 200, 1100, 600, {200, 0, 0}},
                                                 {1200, 700, 1400, 1100, {0, 0, 255}}})),
                0);
    }
  }
}

// An edit text with an embedded font places its first line two pixels
// inside its box, after the left margin and indent, aligned in what is left.
TEST(TextRender, EditTextAlignment) {
  struct Case {
    std::uint8_t align;
    int x0;  // of the first glyph, twips
  } cases[] = {
      {0, 200 + 40 + 60 + 100},                       // left: gutter, margin, indent
      {1, 1800 - 40 - 40 - 400},                      // right: the line's width from the right margin
      {2, 200 + 40 + 60 + 100 + (1600 - 80 - 60 - 40 - 100 - 400) / 2},  // centre of what is left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.align});
    swfwriter::MovieWriter m = movie();
    swfwriter::EditTextFields e;
    e.bounds = {200, 1800, 100, 1000};
    e.font = swfwriter::defineFont(m, boxFont(), 2);
    e.height = 400;
    e.color = {0, 128, 0};
    e.useOutlines = true;
    e.hasLayout = true;
    e.align = c.align;
    e.leftMargin = 60;
    e.rightMargin = 40;
    e.indent = c.align == 1 ? 0 : 100;
    e.text = "bb";
    m.place(swfwriter::defineEditText(m, e), 1);
    m.showFrame();
    EXPECT_EQ(differing(rendered(m), expected(100, 60, {{c.x0, 140, c.x0 + 200, 540, {0, 128, 0}},
                                                          {c.x0 + 200, 140, c.x0 + 400, 540, {0, 128, 0}}})),
              0);
  }
}

// HTML: <b> takes the bold face of the font, <font color> colours, <br>
// and <p> start lines one line height (ascent + descent + leading) lower,
// <u> underlines; entities are characters.
TEST(TextRender, HtmlBoldColourAndLines) {
  swfwriter::MovieWriter m = movie();
  swfwriter::FontDesc regular = boxFont(), bold = boxFont(true);
  swfwriter::EditTextFields e;
  e.bounds = {0, 2000, 0, 1200};
  e.font = swfwriter::defineFont(m, regular, 2);
  swfwriter::defineFont(m, bold, 2);
  e.height = 200;
  e.useOutlines = e.html = e.multiline = true;
  e.hasLayout = true;
  e.leading = 60;
  e.text = "A<b>A</b><br><font color=\"#FF0000\">A</font><p>b&amp;</p>";
  m.place(swfwriter::defineEditText(m, e), 1);
  m.showFrame();
  // Lines 260 twips apart; the bold 'A' fills its whole em.
  EXPECT_EQ(differing(rendered(m), expected(100, 60, {{40, 40, 140, 240, {0, 0, 0}},
                                                      {240, 40, 440, 240, {0, 0, 0}},
                                                      {40, 300, 140, 500, {255, 0, 0}},
                                                      {40, 560, 140, 760, {0, 0, 0}}})),
            0);
  engine::Player p;
  p.load(m.bytes());
  ASSERT_EQ(p.root()->objects().size(), 1u);
  const engine::DisplayObject* o = &p.root()->objects()[0];
  ASSERT_TRUE(o->editText);
  EXPECT_EQ(o->editText->text(), "AA\rA\rb&");  // line ends kept as carriage returns
}

// Text is stored in the author's code page before version 6 and in UTF-8
// from it: é is byte E9 in one and C3 A9 in the other, the same glyph in both.
TEST(TextRender, TextInTheMoviesEncoding) {
  for (int version : {5, 6}) {
    SCOPED_TRACE(version);
    swfwriter::MovieWriter m = movie(version);
    swfwriter::EditTextFields e;
    e.bounds = {0, 2000, 0, 1200};
    e.font = swfwriter::defineFont(m, boxFont(), 2);
    e.height = 400;
    e.useOutlines = true;
    e.text = version < 6 ? "\xE9" : "\xC3\xA9";
    m.place(swfwriter::defineEditText(m, e), 1);
    m.showFrame();
    EXPECT_EQ(differing(rendered(m), expected(100, 60, {{40, 340, 140, 440, {0, 0, 0}}})), 0);
  }
}

namespace {

// Reads old movies' bytes as Windows-1252, as hosts on Western systems do.
struct Windows1252Host : engine::Host {
  double nowMs() override { return 0; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  std::string legacyTextToUtf8(std::string_view bytes) override {
    std::string out;
    for (unsigned char c : bytes) engine::utf8::append(out, engine::windows1252(c));
    return out;
  }
};

}  // namespace

// A font coded in bytes keeps them in the code page: byte 80 is the euro
// sign, which the host decodes the text's byte 80 to.
TEST(TextRender, ByteCodedFontsFollowTheCodePage) {
  swfwriter::MovieWriter m = movie(5);
  swfwriter::FontDesc f = boxFont();
  f.wideCodes = false;
  f.glyphs[0].code = 0x80;
  swfwriter::EditTextFields e;
  e.bounds = {0, 2000, 0, 1200};
  e.font = swfwriter::defineFont(m, f, 2);
  e.height = 400;
  e.useOutlines = true;
  e.text = "\x80";
  m.place(swfwriter::defineEditText(m, e), 1);
  m.showFrame();
  Windows1252Host host;
  EXPECT_EQ(differing(rendered(m, &host), expected(100, 60, {{40, 40, 240, 440, {0, 0, 0}}})), 0);
}

namespace {

// Device glyphs: each character but the space a box 0.5 em wide and 0.75
// high on the baseline, advancing 0.625 em; ascent 0.75, descent 0.25.
struct BoxDeviceHost : engine::Host {
  std::vector<std::string> asked;
  double nowMs() override { return 0; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  bool deviceGlyph(std::string_view name, bool, bool, char32_t code, engine::swf::GlyphOutline& out,
                   float& advance) override {
    asked.emplace_back(name);
    advance = 640;
    if (code == ' ') return true;
    out.verbs = {0, 1, 1, 1};
    out.points = {{0, -768}, {512, -768}, {512, 0}, {0, 0}};
    return true;
  }
  bool deviceFontMetrics(std::string_view, bool, bool, float& ascent, float& descent) override {
    ascent = 768;
    descent = 256;
    return true;
  }
};

}  // namespace

// Without outlines a field asks the host for its font's glyphs; word wrap
// breaks at the space that would pass the width.
TEST(TextRender, DeviceTextWrapsAtSpaces) {
  swfwriter::MovieWriter m = movie();
  swfwriter::FontDesc named;
  named.name = "Arial";
  named.glyphs.clear();
  swfwriter::EditTextFields e;
  e.bounds = {0, 1600, 0, 1200};
  e.font = swfwriter::defineFont(m, named, 2);
  e.height = 1024 / 4;  // 0.25 twips per em unit: boxes 128 x 192, advance 160
  e.multiline = e.wordWrap = true;
  e.color = {0, 0, 200};
  e.text = "xxxxx xxxx";  // 10 advances, 1600, pass the 1520 inside the gutters
  m.place(swfwriter::defineEditText(m, e), 1);
  m.showFrame();
  BoxDeviceHost host;
  std::vector<Box> boxes;
  for (int i = 0; i < 5; ++i) boxes.push_back({40 + 160 * i, 40, 40 + 160 * i + 128, 232, {0, 0, 200}});
  for (int i = 0; i < 4; ++i) boxes.push_back({40 + 160 * i, 296, 40 + 160 * i + 128, 488, {0, 0, 200}});
  EXPECT_EQ(differing(rendered(m, &host), expected(100, 60, boxes)), 0);
  ASSERT_FALSE(host.asked.empty());
  EXPECT_EQ(host.asked[0], "Arial");
}

// Setting the text through the field's own interface draws the new text.
TEST(TextRender, SetTextRedraws) {
  swfwriter::MovieWriter m = movie();
  swfwriter::EditTextFields e;
  e.bounds = {0, 2000, 0, 1200};
  e.font = swfwriter::defineFont(m, boxFont(), 3);
  e.height = 400;
  e.useOutlines = true;
  e.border = true;
  e.text = "b";
  m.place(swfwriter::defineEditText(m, e), 1);
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  engine::EditText* field = s.player.root()->objects()[0].editText.get();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), "b");
  EXPECT_EQ(s.at(10, 10), argb(0, 0, 0));
  EXPECT_EQ(s.at(18, 10), argb(255, 255, 255));
  field->setText("bb");
  s.player.advance();
  EXPECT_TRUE(s.player.needsRender());
  s.render();
  EXPECT_EQ(s.at(18, 10), argb(0, 0, 0));
  EXPECT_EQ(s.at(50, 30), argb(255, 255, 255));  // the border's background
  EXPECT_LT(s.at(0, 30) & 0xFF, 200u);           // and its line
}

// Justified lines spread what is left over their spaces; a paragraph's last
// line stays at the left.
TEST(TextRender, JustifiedLinesFillTheWidth) {
  swfwriter::MovieWriter m = movie();
  swfwriter::EditTextFields e;
  e.bounds = {0, 1000, 0, 1200};
  e.font = swfwriter::defineFont(m, boxFont(), 2);
  e.height = 400;  // 'b' and ' ' each advance 200
  e.useOutlines = e.multiline = e.wordWrap = true;
  e.hasLayout = true;
  e.align = 3;
  e.text = "b b bb";  // "b b" fills 600 of 920: its space takes the other 320
  m.place(swfwriter::defineEditText(m, e), 1);
  m.showFrame();
  EXPECT_EQ(differing(rendered(m), expected(100, 60, {{40, 40, 240, 440, {0, 0, 0}},
                                                      {760, 40, 960, 440, {0, 0, 0}},
                                                      {40, 440, 440, 840, {0, 0, 0}}})),
            0);
}

// A field's scale moves and sizes its box; its device text is neither
// stretched nor turned: the glyphs take the field's vertical scale both ways,
// laid out from where the corner inside the box's 2-pixel gutter lands.
TEST(TextRender, DeviceTextTakesTheVerticalScaleOfScaledFields) {
  swfwriter::MovieWriter m = movie();
  swfwriter::EditTextFields e;
  e.bounds = {0, 800, 0, 400};  // no font: 12 points, boxes 120 x 180 twips, advance 150
  e.color = {0, 0, 200};
  e.text = "xx";
  swfwriter::Matrix big;
  big.scaleX = 2;
  big.scaleY = 1.5;
  big.translateX = 200;
  big.translateY = 100;
  m.place(swfwriter::defineEditText(m, e), 1, big);
  m.showFrame();
  BoxDeviceHost host;
  EXPECT_EQ(differing(rendered(m, &host), expected(100, 60, {{280, 160, 460, 430, {0, 0, 200}},
                                                             {505, 160, 685, 430, {0, 0, 200}}})),
            0);
}
