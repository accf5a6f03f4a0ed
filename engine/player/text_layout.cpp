/*
 * Places the characters of formatted runs as glyphs and underlines in a field. A font is chosen
 * for each run, the runs are flattened into one list of characters with outlines and advances, and
 * then line breaking and line output take turns until the text or the line limit ends. The fonts
 * must be chosen before the characters are collected, since both lists are indexed by run. The
 * vertical position carries over from one line to the next. The result points at outlines held by
 * the movie and the device fonts, which must outlive it.
 */
#include "engine/player/text_layout.h"

#include <algorithm>

#include "engine/player/utf8.h"
#include "engine/player/windows1252.h"

namespace engine {
namespace {

// Where the glyphs of one run come from.
struct FontChoice {
  // At most one of `embedded` and `face` is set. With neither, characters have no outline and no
  // advance, yet the ascent and descent still give their lines a height.
  const swf::Font* embedded = nullptr;
  DeviceFonts::Face* face = nullptr;
  std::string deviceName;
  bool bold = false, italic = false;
  float scale = 0;            // em units to twips
  float ascent = 0, descent = 0;  // twips
};

// An exact match of style wins; failing that, the first font of the name that has glyphs. Null
// when there is none.
const swf::Font* embeddedByName(const swf::Movie& movie, const std::string& name, bool bold, bool italic) {
  const swf::Font* any = nullptr;
  for (const swf::Font& f : movie.fonts) {
    if (f.glyphs.empty() || f.name != name) continue;
    if (f.bold == bold && f.italic == italic) return &f;
    if (!any) any = &f;
  }
  return any;
}

FontChoice chooseFont(const TextFormat& format, const swf::EditTextDef& field, const swf::Movie& movie,
                      DeviceFonts* device) {
  FontChoice c;
  c.scale = format.size / swf::GlyphOutline::kEmUnits;
  const swf::Font* own = format.fontId ? movie.font(format.fontId) : nullptr;
  // A bold or italic own font makes the run so too, even where the format does not ask for it.
  c.bold = format.bold || (own && own->bold);
  c.italic = format.italic || (own && own->italic);
  if (field.useOutlines) {
    // The face of the run's style among the fonts of that name, else the
    // field's own font.
    const std::string& name = !format.font.empty() ? format.font : own ? own->name : format.font;
    c.embedded = embeddedByName(movie, name, c.bold, c.italic);
    // Without a face named by the run, the field's own font is preferred to another of the same
    // name in the wrong style.
    if (c.embedded && (c.embedded->bold != c.bold || c.embedded->italic != c.italic) && own && !own->glyphs.empty() &&
        format.font.empty())
      c.embedded = own;
    if (c.embedded) {
      // Without layout data the ascent and descent add up to one em: a run of 240 twips gets 216
      // and 24.
      float ascent = c.embedded->hasLayout ? c.embedded->ascent : 0.9f * swf::GlyphOutline::kEmUnits;
      float descent = c.embedded->hasLayout ? c.embedded->descent : 0.1f * swf::GlyphOutline::kEmUnits;
      c.ascent = ascent * c.scale;
      c.descent = descent * c.scale;
      return c;
    }
  }
  c.deviceName = !format.font.empty() ? format.font : own && !own->name.empty() ? own->name : "Times New Roman";
  // These hold when there are no device fonts, so that lines keep a height although nothing is
  // drawn.
  float ascent = 0.9f * swf::GlyphOutline::kEmUnits, descent = 0.21f * swf::GlyphOutline::kEmUnits;
  if (device) {
    c.face = &device->face(c.deviceName, c.bold, c.italic);
    ascent = c.face->ascent;
    descent = c.face->descent;
  }
  c.ascent = ascent * c.scale;
  c.descent = descent * c.scale;
  return c;
}

// A font whose codes are bytes holds them in its movie's code page, taken
// as Windows-1252.
int byteCodedGlyph(const swf::Font& f, char32_t code) {
  // Outside 0x80 to 0x9F, Windows-1252 bytes equal their Unicode codes and the direct lookup has
  // covered them. The euro sign, U+20AC, is found here as byte 0x80.
  for (int b = 0x80; b < 0xA0; ++b)
    if (windows1252(static_cast<std::uint8_t>(b)) == code) return f.glyphFor(static_cast<std::uint16_t>(b));
  return -1;
}

float embeddedAdvance(const swf::Font& f, int glyph) {
  if (f.hasLayout && static_cast<std::size_t>(glyph) < f.advances.size()) return f.advances[static_cast<std::size_t>(glyph)];
  // Fonts without layout: the glyph's own width.
  float right = 0;
  for (const Point& p : f.glyphs[static_cast<std::size_t>(glyph)].points) right = std::max(right, p.x);
  // A blank glyph, such as a space, has no points to measure and takes a quarter of an em.
  return right > 0 ? right : swf::GlyphOutline::kEmUnits / 4;
}

struct Char {
  char32_t code = 0;
  std::uint32_t run = 0;
  // Stays null for a newline and for a character its font lacks.
  const swf::GlyphOutline* outline = nullptr;
  float advance = 0;  // twips
};

class Layouter {
 public:
  Layouter(const std::vector<TextRun>& runs, const swf::EditTextDef& field, const swf::Movie& movie,
           DeviceFonts* device, TextLayout& out)
      : runs_(runs), field_(field), movie_(movie), device_(device), out_(out) {}

  void run() {
    // Starts from an empty result, so the caller may pass the same layout again.
    out_ = TextLayout{};
    for (std::size_t i = 0; i < runs_.size(); ++i) fonts_.push_back(chooseFont(runs_[i].format, field_, movie_, device_));
    collect();
    // The subtraction is done in 64 bits because the difference of two extreme 32-bit bounds would
    // overflow.
    width_ = static_cast<float>(static_cast<std::int64_t>(field_.bounds.xMax) - field_.bounds.xMin);
    y_ = static_cast<float>(field_.bounds.yMin) + kTextGutter;
    std::size_t start = 0;
    bool paragraphStart = true;
    while (out_.lines < kMaxLines) {
      std::size_t end = start, next = start;
      // An empty text still passes through once and yields one line. For "a" and a newline, the
      // first pass ends at the newline with next = 1, and the second emits the empty line after
      // it.
      bool newline = breakLine(start, paragraphStart, end, next);
      emitLine(start, end, paragraphStart, newline || next >= chars_.size());
      // A field without characters measures nothing, whatever its font.
      if (chars_.empty()) out_.textWidth = out_.textHeight = 0;
      // A newline at the very end still opens an empty last line.
      if (!newline && next >= chars_.size()) break;
      paragraphStart = newline;
      start = next;
    }
  }

 private:
  // A hostile text of newlines stops here.
  static constexpr std::uint32_t kMaxLines = 10000;

  // The spacing of the paragraph a line from `start` is in: its first
  // run's (the field's own when it has no text).
  struct Spacing {
    float left = 0, right = 0, indent = 0, block = 0, leading = 0;
  };
  // Past the last character, as on an empty last line, the last run counts. Without runs the
  // result is 0 but indexes nothing, so callers check for that first.
  std::uint32_t formatRun(std::size_t start) const {
    if (start < chars_.size()) return chars_[start].run;
    return runs_.empty() ? 0 : static_cast<std::uint32_t>(runs_.size() - 1);
  }
  Spacing spacing(std::size_t start) const {
    if (runs_.empty()) {
      auto f = [](auto v) { return static_cast<float>(v); };
      return {f(field_.leftMargin), f(field_.rightMargin), f(field_.indent), 0, f(field_.leading)};
    }
    const TextFormat& f = runs_[formatRun(start)].format;
    return {f.leftMargin, f.rightMargin, f.indent, f.blockIndent, f.leading};
  }
  // The first line's indent is not taken off here; callers subtract it themselves. A width of 2000
  // twips without margins leaves 1920.
  float available(const Spacing& s) const { return width_ - 2 * kTextGutter - s.left - s.right - s.block; }

  void collect() {
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      const std::string& s = runs_[r].text;
      FontChoice& f = fonts_[r];
      for (std::size_t i = 0; i < s.size();) {
        char32_t code = utf8::next(s, i);
        if (code == '\r') code = '\n';
        // A field of one line breaks at newlines too: multiline is about typing and HTML.
        Char c;
        c.code = code;
        c.run = static_cast<std::uint32_t>(r);
        // Only the shape becomes an asterisk. The stored code stays the real one, so a password
        // still breaks at its own spaces and newlines.
        if (code != '\n') shape(c, field_.password ? U'*' : code, f);
        chars_.push_back(c);
      }
    }
  }

  void shape(Char& c, char32_t code, FontChoice& f) {
    if (f.embedded) {
      // Codes above 0xFFFF are turned away before the cast, which would otherwise cut them down to
      // some other character.
      int g = code <= 0xFFFF ? f.embedded->glyphFor(static_cast<std::uint16_t>(code)) : -1;
      if (g < 0 && !f.embedded->wideCodes) g = byteCodedGlyph(*f.embedded, code);
      // A missing glyph takes no room at all, not even the letter spacing.
      if (g < 0) return;
      c.outline = &f.embedded->glyphs[static_cast<std::size_t>(g)];
      c.advance = embeddedAdvance(*f.embedded, g) * f.scale + runs_[c.run].format.letterSpacing;
      return;
    }
    if (!f.face) return;
    const DeviceFonts::Glyph* g = device_->glyph(*f.face, f.deviceName, f.bold, f.italic, code);
    if (!g) return;
    c.outline = &g->outline;
    c.advance = g->advance * f.scale + runs_[c.run].format.letterSpacing;
  }

  static bool space(char32_t c) { return c == ' ' || c == '\t'; }

  // Finds the line from `start`: its characters [start, end) and where the
  // next begins. True when a newline ended it.
  bool breakLine(std::size_t start, bool paragraphStart, std::size_t& end, std::size_t& next) const {
    Spacing s = spacing(start);
    float limit = available(s) - (paragraphStart ? s.indent : 0);
    float x = 0;
    std::size_t lastSpace = SIZE_MAX;
    for (std::size_t i = start; i < chars_.size(); ++i) {
      const Char& c = chars_[i];
      if (c.code == '\n') {
        end = i;
        next = i + 1;
        return true;
      }
      // Spaces may hang past the limit without causing a break. Requiring i > start puts at least
      // one character on a line, so a character wider than the field cannot stall the loop.
      if (field_.wordWrap && !space(c.code) && x + c.advance > limit && i > start) {
        // The line ends at the last space seen and the next one starts after it. In "ab  cd" with
        // no room for "cd", end is 3 and next is 4; the space left at 2 is trailing and is not
        // measured by emitLine().
        if (lastSpace != SIZE_MAX) {
          end = lastSpace;
          next = lastSpace;
          while (next < chars_.size() && space(chars_[next].code)) ++next;
        } else {
          // A word too long for a line of its own is cut before the character that does not fit.
          end = next = i;
        }
        return false;
      }
      if (space(c.code)) lastSpace = i;
      x += c.advance;
    }
    end = next = chars_.size();
    return false;
  }

  void emitLine(std::size_t start, std::size_t end, bool paragraphStart, bool paragraphEnd) {
    ++out_.lines;
    // Trailing spaces take no room when aligning.
    std::size_t visible = end;
    while (visible > start && space(chars_[visible - 1].code)) --visible;
    float width = 0, ascent = 0, descent = 0;
    // Trailing spaces add nothing to the width, but their fonts still count towards the line's
    // height.
    for (std::size_t i = start; i < end; ++i) {
      if (i < visible) width += chars_[i].advance;
      const FontChoice& f = fonts_[chars_[i].run];
      ascent = std::max(ascent, f.ascent);
      descent = std::max(descent, f.descent);
    }
    std::uint32_t lineRun = formatRun(start);
    // An empty line has no characters to measure, so it takes its height from the run that sets
    // its format.
    if (start == end && !fonts_.empty()) {
      ascent = fonts_[lineRun].ascent;
      descent = fonts_[lineRun].descent;
    }
    swf::TextAlign align = runs_.empty() ? field_.align : runs_[lineRun].format.align;
    Spacing s = spacing(start);
    float indent = paragraphStart ? s.indent : 0;
    float x = static_cast<float>(field_.bounds.xMin) + kTextGutter + s.left + s.block + indent;
    float slack = available(s) - indent - width;
    // Slack is held at zero or more, so a line wider than the field starts at its left edge
    // instead of sliding out beyond it. A slack of 300 moves right-aligned text by 300 and centred
    // text by 150.
    if (align == swf::TextAlign::Right) x += std::max(0.0f, slack);
    else if (align == swf::TextAlign::Center) x += std::max(0.0f, slack / 2);
    // Justified lines but a paragraph's last spread their slack over their spaces.
    float perSpace = 0;
    if (align == swf::TextAlign::Justify && !paragraphEnd && slack > 0) {
      int spaces = 0;
      for (std::size_t i = start; i < visible; ++i) spaces += space(chars_[i].code);
      // A slack of 90 over three spaces widens each by 30.
      if (spaces > 0) perSpace = slack / static_cast<float>(spaces);
    }
    float baseline = y_ + ascent;
    float origin = static_cast<float>(field_.bounds.yMin) + kTextGutter;
    // Measured from the first line's top, so the first entry is 0. The bottom leaves out the
    // leading.
    out_.lineTops.push_back(y_ - origin);
    out_.lineBottoms.push_back(baseline + descent - origin);
    for (std::size_t i = start; i < end; ++i) {
      const Char& c = chars_[i];
      const TextRun& run = runs_[c.run];
      // Blank glyphs are not stored, but they still move x along below.
      if (c.outline && !c.outline->empty())
        out_.glyphs.push_back({c.outline, x, baseline, fonts_[c.run].scale, run.format.color, !fonts_[c.run].embedded});
      if (run.format.underline && i < visible) {
        // Both measures are at least one pixel at normal scale, 20 twips: size 240 gives 20 and
        // 20, size 960 a thickness of 40 and a drop of 60.
        float thickness = std::max(20.0f, run.format.size / 24);
        float top = baseline + std::max(20.0f, run.format.size / 16);
        out_.underlines.push_back({x, top, x + c.advance, top + thickness, run.format.color, !fonts_[c.run].embedded});
      }
      x += c.advance + (i < visible && space(c.code) ? perSpace : 0);
    }
    // Counts the natural width with the indent, without margins or the room that justifying adds.
    out_.textWidth = std::max(out_.textWidth, width + indent);
    float leading = s.leading;
    y_ = baseline + descent + leading;
    // The leading moves the next line down but is taken off again here, so the last line's does
    // not count in the height.
    out_.textHeight = y_ - static_cast<float>(field_.bounds.yMin) - kTextGutter - leading;
  }

  const std::vector<TextRun>& runs_;
  const swf::EditTextDef& field_;
  const swf::Movie& movie_;
  // May be null: chooseFont() then sets no face, and shape() returns before it would use this.
  DeviceFonts* device_;
  TextLayout& out_;
  std::vector<FontChoice> fonts_;
  std::vector<Char> chars_;
  float width_ = 0, y_ = 0;
};

}  // namespace

void layoutText(const std::vector<TextRun>& runs, const swf::EditTextDef& field, const swf::Movie& movie,
                DeviceFonts* device, TextLayout& out) {
  Layouter(runs, field, movie, device, out).run();
}

}  // namespace engine
