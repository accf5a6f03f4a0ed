#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"
#include "tools/swfwriter/text_writer.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

namespace {

Asm& setMember(Asm& a, const char* object, const char* name, Item value) {
  return a.getVar(object).push({Item(name), std::move(value)}).op(op::kSetMember);
}

Asm& newTextFormat(Asm& a, const char* name) {
  return a.push({Item(name), Item(0), Item("TextFormat")}).op(op::kNewObject).op(op::kSetVariable);
}

// object.method(positions..., format): the format, a variable, comes last.
Asm& call(Asm& a, const char* object, const char* method, std::initializer_list<int> positions,
          const char* format = nullptr) {
  int count = static_cast<int>(positions.size()) + (format ? 1 : 0);
  if (format) a.getVar(format);
  for (auto it = std::rbegin(positions); it != std::rend(positions); ++it) a.push({Item(*it)});
  return a.push({Item(count)}).getVar(object).push({Item(method)}).op(op::kCallMethod);
}

// trace(object.method(positions...).property)
Asm& traceFormat(Asm& a, const char* object, const char* method, std::initializer_list<int> positions,
                 const char* property) {
  return call(a, object, method, positions).push({Item(property)}).op(op::kGetMember).op(op::kTrace);
}

Asm& createField(Asm& a, const char* name, int depth) {
  return a.push({Item(40), Item(200), Item(0), Item(0), Item(depth), Item(name), Item(6)})
      .getVar("this")
      .push({Item("createTextField")})
      .op(op::kCallMethod)
      .op(op::kPop);
}

// What a version 8 movie of the actions traces, under a host of `Host`'s kind.
template <class Host = TraceHost>
std::vector<std::string> traces(const Asm& a) {
  swfwriter::MovieWriter::Header h = stage(100, 50);
  h.version = 8;
  swfwriter::MovieWriter m(h);
  m.tag(swfwriter::tag::DoAction, a.bytes());
  m.showFrame();
  Host host;
  engine::Player player(&host);
  EXPECT_TRUE(player.load(m.bytes()).ok());
  return host.lines;
}

}  // namespace

// setTextFormat changes only what the format sets, over its range (the
// paragraph properties over whole paragraphs); getTextFormat gives null
// for what differs over its range.
TEST(TextFormats, RangeFormatsReadBackMixedAndUniform) {
  Asm a;
  createField(a, "t", 1);
  setMember(a, "t", "text", Item("hello world"));
  newTextFormat(a, "fmt");
  setMember(a, "fmt", "bold", Item(true));
  setMember(a, "fmt", "size", Item(20));
  setMember(a, "fmt", "align", Item("right"));
  call(a, "t", "setTextFormat", {2, 5}, "fmt").op(op::kPop);
  traceFormat(a, "t", "getTextFormat", {2, 5}, "bold");
  traceFormat(a, "t", "getTextFormat", {2, 5}, "size");
  traceFormat(a, "t", "getTextFormat", {0, 5}, "bold");
  traceFormat(a, "t", "getTextFormat", {0, 5}, "size");
  traceFormat(a, "t", "getTextFormat", {0, 5}, "font");
  traceFormat(a, "t", "getTextFormat", {5}, "bold");
  traceFormat(a, "t", "getTextFormat", {}, "bold");
  traceFormat(a, "t", "getTextFormat", {10}, "align");
  traceFormat(a, "t", "getTextFormat", {-3, 2}, "size");
  traceFormat(a, "t", "getTextFormat", {20, 30}, "font");
  traceFormat(a, "t", "getTextFormat", {4, 4}, "font");
  EXPECT_EQ(traces(a), (std::vector<std::string>{"true", "20", "null", "null", "Times New Roman", "false", "null",
                                                 "right", "12", "null", "null"}));
}

// The new text format is what text set later gets; the text there keeps its own.
TEST(TextFormats, NewTextFormatAppliesToTextSetLater) {
  Asm a;
  createField(a, "t", 1);
  setMember(a, "t", "text", Item("old"));
  newTextFormat(a, "fmt");
  setMember(a, "fmt", "color", Item(0xFF0000));
  setMember(a, "fmt", "italic", Item(true));
  call(a, "t", "setNewTextFormat", {}, "fmt").op(op::kPop);
  traceFormat(a, "t", "getNewTextFormat", {}, "color");
  traceFormat(a, "t", "getTextFormat", {0}, "color");
  setMember(a, "t", "text", Item("new"));
  traceFormat(a, "t", "getTextFormat", {0}, "color");
  traceFormat(a, "t", "getTextFormat", {0}, "italic");
  traceFormat(a, "t", "getTextFormat", {0}, "size");
  EXPECT_EQ(traces(a), (std::vector<std::string>{"16711680", "0", "16711680", "true", "12"}));
}

// An HTML field's htmlText is written from its runs: a paragraph, its first
// run's font, and what differs after it.
TEST(TextFormats, HtmlTextFollowsTheRuns) {
  Asm a;
  createField(a, "t", 1);
  setMember(a, "t", "html", Item(true));
  setMember(a, "t", "htmlText", Item("a<b>b</b>"));
  newTextFormat(a, "fmt");
  setMember(a, "fmt", "size", Item(20));
  call(a, "t", "setTextFormat", {0, 1}, "fmt").op(op::kPop);
  a.getVar("t").push({Item("htmlText")}).op(op::kGetMember).op(op::kTrace);
  EXPECT_EQ(traces(a), (std::vector<std::string>{
                           "<P ALIGN=\"LEFT\"><FONT FACE=\"Times New Roman\" SIZE=\"20\" COLOR=\"#000000\" "
                           "LETTERSPACING=\"0\" KERNING=\"0\">a<FONT SIZE=\"12\"><B>b</B></FONT></FONT></P>"}));
}

// Device glyphs: boxes 512 x 768 em units on the baseline, advance 640.
struct BoxFontHost : TraceHost {
  bool deviceGlyph(std::string_view, bool, bool, char32_t, engine::swf::GlyphOutline& out, float& advance) override {
    advance = 640;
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

// A field's second character made red and 30 points, and its paragraph
// moved by a left margin, draws so.
TEST(TextFormats, FormattedCharactersDrawInTheirColourAndSize) {
  swfwriter::MovieWriter m(stage(40, 40));
  m.backgroundColor({255, 255, 255});
  Asm a;
  createField(a, "t", 1);
  setMember(a, "t", "text", Item("xx"));
  newTextFormat(a, "fmt");
  setMember(a, "fmt", "color", Item(0xFF0000));
  setMember(a, "fmt", "size", Item(30));
  setMember(a, "fmt", "leftMargin", Item(3));
  call(a, "t", "setTextFormat", {1, 2}, "fmt").op(op::kPop);
  m.tag(swfwriter::tag::DoAction, a.bytes());
  m.showFrame();
  BoxFontHost host;
  engine::Player player(&host);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  std::vector<std::uint32_t> pixels(40 * 40);
  engine::render::Surface surface{pixels.data(), 40, 40, 40};
  player.render(surface);
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 40 + x)]; };
  // The baseline sits below the taller glyph, at 24.5 px; after the gutter
  // and the margin the 12-point box spans x 5..11, y 15.5..24.5, the
  // 30-point one x 12.5..27.5, y 2..24.5.
  EXPECT_EQ(at(8, 20), argb(0, 0, 0));
  EXPECT_EQ(at(8, 10), argb(255, 255, 255));
  EXPECT_EQ(at(20, 5), argb(255, 0, 0));
  EXPECT_EQ(at(20, 20), argb(255, 0, 0));
  EXPECT_EQ(at(3, 20), argb(255, 255, 255));  // the margin
  EXPECT_EQ(at(29, 20), argb(255, 255, 255));
}

// With embedFonts a format's font names one of the movie's fonts.
TEST(TextFormats, EmbeddedFontChosenByTheFormatsName) {
  swfwriter::MovieWriter m(stage(40, 40));
  m.backgroundColor({255, 255, 255});
  swfwriter::FontDesc font;
  font.name = "Boxes";
  font.ascent = 1024;
  font.glyphs.push_back(swfwriter::Glyph::box('b', 0, -1024, 512, 0, 512));
  swfwriter::defineFont(m, font, 2);
  Asm a;
  createField(a, "t", 1);
  setMember(a, "t", "embedFonts", Item(true));
  setMember(a, "t", "text", Item("b"));
  newTextFormat(a, "fmt");
  setMember(a, "fmt", "font", Item("Boxes"));
  setMember(a, "fmt", "size", Item(20));
  call(a, "t", "setTextFormat", {}, "fmt").op(op::kPop);
  m.tag(swfwriter::tag::DoAction, a.bytes());
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  // The 20-point 'b' spans x 2..12, y 2..22.
  EXPECT_EQ(s.at(7, 12), argb(0, 0, 0));
  EXPECT_EQ(s.at(14, 12), argb(255, 255, 255));
}

// How a field reads HTML white space and breaks: white space alone between
// tags is dropped; condensed, each run is one space (from version 8 none
// at the start); a one-line field takes no <br> from version 7; a break's
// newline at the end stays, a closed paragraph's does not; line ends are
// carriage returns.
TEST(TextFormats, HtmlWhiteSpaceAndBreaks) {
  struct Case {
    const char* html;
    int version;
    engine::HtmlOptions options;
    const char* text;
  };
  const Case cases[] = {
      {"a<span> \t\n </span>b", 7, {}, "ab"},
      {" \ta\n<span> \ta</span>", 7, {}, " \ta\r \ta"},
      {" \ta\n<span> \ta</span>", 7, {true, true}, " a  a"},
      {" \ta\n<span> \ta</span>", 8, {true, true}, "a  a"},
      {"a<br>b<br>", 7, {false, true}, "a\rb\r"},
      {"a<br>b", 7, {false, false}, "ab"},
      {"a<br>b", 6, {false, false}, "a\rb"},
      {"<p>a</p><p>b</p>", 6, {}, "a\rb"},
      {"<tab>x", 7, {}, "\tx"},
  };
  for (const Case& c : cases) {
    std::vector<engine::TextRun> runs;
    engine::parseHtml(c.html, engine::TextFormat{}, runs, c.version, c.options);
    EXPECT_EQ(engine::plainText(runs), c.text) << c.html << " v" << c.version;
  }
}

// getTextExtent measures text in the format's font and size, on one line
// or wrapped to a width, and the field that would hold it (a gutter of
// two pixels each side). The box font's characters are 640/1024 em wide,
// ascent 768 and descent 256.
TEST(TextFormats, TextExtentMeasuresInTheFormat) {
  struct Case {
    const char* text;
    int size, wrap;  // wrap 0: none
    const char* expected;  // width height ascent descent textFieldWidth textFieldHeight
  };
  const Case cases[] = {
      {"abcd", 12, 0, "30 12 9 3 34 16"},
      {"abcd", 24, 0, "60 24 18 6 64 28"},
      {"ab ab ab", 12, 0, "60 12 9 3 64 16"},
      {"ab ab ab", 12, 30, "15 36 9 3 30 40"},  // three lines of "ab"
  };
  for (const Case& c : cases) {
    Asm a;
    newTextFormat(a, "f");
    setMember(a, "f", "size", Item(c.size));
    a.push({Item("e")});
    if (c.wrap) a.push({Item(c.wrap)});
    a.push({Item(c.text), Item(c.wrap ? 2 : 1)}).getVar("f").push({Item("getTextExtent")}).op(op::kCallMethod);
    a.op(op::kSetVariable);
    const char* fields[] = {"width", "height", "ascent", "descent", "textFieldWidth", "textFieldHeight"};
    a.push({Item("")});
    for (const char* field : fields) {
      a.getVar("e").push({Item(field)}).op(op::kGetMember).op(op::kAdd2);
      if (field != fields[5]) a.push({Item(" ")}).op(op::kAdd2);
    }
    a.op(op::kTrace);
    EXPECT_EQ(traces<BoxFontHost>(a), std::vector<std::string>{c.expected}) << c.text << " " << c.size << " " << c.wrap;
  }
}

// replaceText swaps the characters between two positions (kept to the
// text) for new ones in the format of the first it replaces.
TEST(TextFormats, ReplaceTextSwapsARangeInItsFormat) {
  struct Case {
    int begin, end;
    const char* text;
    const char* expected;  // the text, then the colour of its first character
  };
  const Case cases[] = {
      {0, 5, "HELLO", "HELLO world 16711680"},
      {6, 6, "big ", "hello big world 16711680"},
      {-3, 2, "x", "xllo world 16711680"},
      {6, 99, "you", "hello you 16711680"},
      {4, 2, "x", "hello world 16711680"},  // backwards: nothing
      {0, 0, "a\nb", "a\rbhello world 16711680"},
  };
  for (const Case& c : cases) {
    Asm a;
    createField(a, "t", 1);
    setMember(a, "t", "text", Item("hello world"));
    newTextFormat(a, "red");
    setMember(a, "red", "color", Item(0xFF0000));
    call(a, "t", "setTextFormat", {0, 1}, "red").op(op::kPop);
    a.push({Item(c.text), Item(c.end), Item(c.begin), Item(3)}).getVar("t").push({Item("replaceText")});
    a.op(op::kCallMethod).op(op::kPop);
    a.getVar("t").push({Item("text")}).op(op::kGetMember).push({Item(" ")}).op(op::kAdd2);
    call(a, "t", "getTextFormat", {0}).push({Item("color")}).op(op::kGetMember).op(op::kAdd2).op(op::kTrace);
    EXPECT_EQ(traces(a), std::vector<std::string>{c.expected}) << c.begin << " " << c.end << " " << c.text;
  }
}
