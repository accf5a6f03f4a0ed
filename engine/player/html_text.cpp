/*
 * Turns a field's HTML into text runs, each a string with one format. parseHtml() clears the
 * output and hands the string to HtmlReader, which walks it once, gathering text in pending_ and
 * keeping open tags on a stack whose top holds the format in force. Text must be flushed into a
 * run before the stack changes, or it would take the wrong format. Closing a paragraph writes its
 * newline at once before version 7 and only when something follows from version 7 on; parseHtml()
 * then removes a surplus last one and turns newlines into carriage returns.
 */
#include <algorithm>
#include <cstdlib>

#include "engine/player/text_format.h"
#include "engine/player/utf8.h"

namespace engine {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The value of attribute `name` in a tag's text after its name, unquoted.
bool attribute(std::string_view tag, std::string_view name, std::string& value) {
  // Walks the attributes in order, so the first of two with the same name wins. `value` is written
  // only on a match, which lets tag() reuse one string for several lookups.
  std::size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r' || tag[i] == '/'))
      ++i;
    std::size_t start = i;
    while (i < tag.size() && tag[i] != '=' && tag[i] != ' ' && tag[i] != '\t') ++i;
    std::string_view key = tag.substr(start, i - start);
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i >= tag.size() || tag[i] != '=') {
      if (i == start) ++i;
      continue;
    }
    ++i;
    while (i < tag.size() && tag[i] == ' ') ++i;
    std::string v;
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
      char quote = tag[i++];
      std::size_t end = tag.find(quote, i);
      // Without a closing quote the value runs to the end of the tag; i then lands past it and the
      // loop ends.
      if (end == std::string_view::npos) end = tag.size();
      v = std::string(tag.substr(i, end - i));
      i = end + 1;
    } else {
      start = i;
      while (i < tag.size() && tag[i] != ' ' && tag[i] != '\t') ++i;
      v = std::string(tag.substr(start, i - start));
    }
    if (equalsNoCase(key, name)) {
      value = std::move(v);
      return true;
    }
  }
  return false;
}

// Takes six hex digits with or without '#' and leaves `out` alone on failure, so the caller's
// colour stays. "#336699" gives 0x33, 0x66, 0x99 with alpha 255.
bool parseColor(const std::string& v, Rgba& out) {
  std::size_t i = !v.empty() && v[0] == '#' ? 1 : 0;
  if (v.size() - i != 6) return false;
  char* end = nullptr;
  unsigned long c = std::strtoul(v.c_str() + i, &end, 16);
  if (*end) return false;
  out = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c), 255};
  return true;
}

// &lt; &gt; &amp; &quot; &apos; &nbsp; &#N; &#xN; at `i` (the '&'); false
// leaves the '&' as text.
bool entity(std::string_view s, std::size_t& i, std::string& out) {
  std::size_t end = s.find(';', i);
  // A ';' more than ten characters on is not taken as this entity's end. The longest code point in
  // decimal, "&#1114111;", has it at nine, and so few digits cannot overflow strtoul() below.
  if (end == std::string_view::npos || end - i > 10) return false;
  std::string_view name = s.substr(i + 1, end - i - 1);
  char32_t c = 0;
  if (name == "lt") c = '<';
  else if (name == "gt") c = '>';
  else if (name == "amp") c = '&';
  else if (name == "quot") c = '"';
  else if (name == "apos") c = '\'';
  else if (name == "nbsp") c = 0xA0;
  else if (name.size() > 1 && name[0] == '#') {
    bool hex = name[1] == 'x' || name[1] == 'X';
    std::string digits(name.substr(hex ? 2 : 1));
    if (digits.empty()) return false;
    char* stop = nullptr;
    unsigned long v = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
    // Refuses trailing non-digits, zero and numbers past the last Unicode code point. Neither `i`
    // nor `out` has changed yet, so character() can still take the '&' literally.
    if (*stop || v == 0 || v > 0x10FFFF) return false;
    c = static_cast<char32_t>(v);
  } else {
    return false;
  }
  utf8::append(out, c);
  i = end + 1;
  return true;
}

class HtmlReader {
 public:
  HtmlReader(const TextFormat& base, std::vector<TextRun>& out, int version, HtmlOptions options = {})
      : out_(out), lazyBreaks_(version >= 7), version_(version), options_(options) {
    // The base entry has no tag name and close() never reaches it, so current() has a format
    // however many stray closing tags come.
    stack_.push_back({"", base});
  }

  void read(std::string_view html) {
    std::size_t i = 0;
    while (i < html.size()) {
      char c = html[i];
      if (c == '<') {
        std::size_t end = html.find('>', i);
        if (end == std::string_view::npos) break;  // an unclosed tag ends the text, as in Flash Player
        tag(html.substr(i + 1, end - i - 1));
        i = end + 1;
      } else {
        // Text of white space only between tags is dropped.
        std::size_t end = std::min(html.find('<', i), html.size());
        bool first = pending_.empty() && out_.empty();
        std::string text = condensed(html.substr(i, end - i), options_.condenseWhite, first && version_ >= 8);
        for (std::size_t k = 0; k < text.size();) character(text, k);
        i = end;
      }
    }
    flush();
  }

 private:
  struct Open {
    std::string name;
    TextFormat format;
  };

  const TextFormat& current() const { return stack_.back().format; }

  static bool white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  // Text between two tags, nothing when it is all white space. Condensed,
  // each run of white space is one space (from version 8 none at the start
  // of the text).
  static std::string condensed(std::string_view text, bool condense, bool trimStart) {
    bool any = false;
    for (char c : text) any = any || !white(c);
    if (!any) return std::string();
    if (!condense) return std::string(text);
    std::string out;
    // A run yields its space at its first character, so a trailing run still parts its word from
    // what follows the next tag. Entities are not decoded yet, so a non-breaking space written as
    // one is kept.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (!white(text[i])) out += text[i];
      else if ((i == 0 && !trimStart) || (i > 0 && !white(text[i - 1]))) out += ' ';
    }
    return out;
  }

  void character(std::string_view html, std::size_t& i) {
    char c = html[i];
    // Text follows the closed paragraph, so its newline is due now. If that text begins with a
    // line end of its own, that one serves instead. The flag is cleared first because newline()
    // would otherwise add a second.
    if (breakPending_) {
      breakPending_ = false;
      if (c != '\n' && c != '\r') newline();
    }
    closedParagraph_ = false;
    if (c == '&' && entity(html, i, pending_)) return;
    pending_ += c;
    ++i;
  }

  void flush() {
    if (pending_.empty()) return;
    if (!out_.empty() && sameFormat(out_.back().format, current())) {
      out_.back().text += pending_;
    } else {
      out_.push_back({pending_, current()});
    }
    pending_.clear();
  }

  bool atParagraphStart() const {
    if (!pending_.empty()) return pending_.back() == '\n';
    return out_.empty() || out_.back().text.empty() || out_.back().text.back() == '\n';
  }

  // An owed break is written first: after a closed paragraph, a br gives two newlines, one ending
  // the paragraph and one for itself.
  void newline() {
    closedParagraph_ = false;
    if (breakPending_) {
      breakPending_ = false;
      pending_ += '\n';
    }
    pending_ += '\n';
  }

  void tag(std::string_view body) {
    bool closing = !body.empty() && body[0] == '/';
    if (closing) body.remove_prefix(1);
    std::size_t nameEnd = 0;
    while (nameEnd < body.size() && body[nameEnd] != ' ' && body[nameEnd] != '/' && body[nameEnd] != '\t' &&
           body[nameEnd] != '\n')
      ++nameEnd;
    std::string name;
    for (char c : body.substr(0, nameEnd)) name += lower(c);
    std::string_view attributes = body.substr(nameEnd);
    // br and tab are handled ahead of closing tags and never enter the stack, so they need no end
    // tag.
    if (name == "br") {
      // From version 7 (as paragraphs' lazy breaks) a field of one line takes none.
      if (options_.multiline || !lazyBreaks_) newline();
      return;
    }
    if (name == "tab") {
      pending_ += '\t';
      return;
    }
    if (closing) {
      close(name);
      return;
    }
    TextFormat f = current();
    std::string v;
    if (name == "b") {
      f.bold = true;
    } else if (name == "i") {
      f.italic = true;
    } else if (name == "u") {
      f.underline = true;
    } else if (name == "font") {
      if (attribute(attributes, "face", v) && !v.empty()) {
        f.font = v;
        f.fontId = 0;
      }
      if (attribute(attributes, "size", v) && !v.empty()) {
        double n = std::atof(v.c_str() + (v[0] == '+' ? 1 : 0));
        // Sizes are kept in twips, 20 to a point, and a sign makes the value relative: on a font
        // of 240 twips "+2" is 12 + 2 = 14 points, stored as 280. "-20" comes to -8 and is clamped
        // to 1.
        double points = v[0] == '+' || v[0] == '-' ? f.size / 20 + n : n;
        f.size = static_cast<float>(std::clamp(points, 1.0, 1000.0) * 20);
      }
      if (attribute(attributes, "color", v)) parseColor(v, f.color);
    } else if (name == "p") {
      // A paragraph adds at most one newline before itself: the owed one, or a new one when text
      // stands on the current line. Coming before the flush, it takes the surrounding format and
      // not this paragraph's.
      if (breakPending_) {
        breakPending_ = false;
        pending_ += '\n';
      } else if (!atParagraphStart()) {
        newline();
      }
      if (attribute(attributes, "align", v)) {
        if (equalsNoCase(v, "right")) f.align = swf::TextAlign::Right;
        else if (equalsNoCase(v, "center")) f.align = swf::TextAlign::Center;
        else if (equalsNoCase(v, "justify")) f.align = swf::TextAlign::Justify;
        else f.align = swf::TextAlign::Left;
      }
    } else {
      // Nothing is pushed, so the text inside keeps the surrounding format and the closing tag
      // finds no entry to close.
      return;  // a tag we do not format by
    }
    if (body.size() > 0 && body.back() == '/') return;  // <b/> formats nothing
    flush();
    // Past the limit a tag is dropped and its text keeps the innermost stored format. The base
    // entry counts towards the limit.
    if (stack_.size() < kMaxNesting) stack_.push_back({name, f});
  }

  void close(const std::string& name) {
    // Closes the innermost open tag of that name and everything opened inside it.
    for (std::size_t k = stack_.size(); k-- > 1;) {
      if (stack_[k].name != name) continue;
      // From version 7 the newline is only noted. Older versions write it before the flush, so it
      // carries the paragraph's own format.
      if (name == "p" && lazyBreaks_) {
        flush();
        breakPending_ = true;
      } else if (name == "p") {
        newline();
        closedParagraph_ = true;
      }
      flush();
      stack_.resize(k);
      return;
    }
  }

  static constexpr std::size_t kMaxNesting = 256;
  std::vector<Open> stack_;
  std::vector<TextRun>& out_;
  std::string pending_;
  bool lazyBreaks_ = false;
  int version_ = 0;
  HtmlOptions options_;
  bool breakPending_ = false;
 public:
  bool closedParagraph_ = false;  // the text ends with a closed paragraph's newline  // a closed paragraph's newline, not yet written
};

}  // namespace

// A field added to TextFormat has to be compared here too, or flush() would merge runs that differ
// in it and lose the later value.
bool sameFormat(const TextFormat& a, const TextFormat& b) {
  return a.font == b.font && a.fontId == b.fontId && a.size == b.size && a.color.r == b.color.r &&
         a.color.g == b.color.g && a.color.b == b.color.b && a.bold == b.bold && a.italic == b.italic &&
         a.underline == b.underline && a.align == b.align && a.leftMargin == b.leftMargin &&
         a.rightMargin == b.rightMargin && a.indent == b.indent && a.blockIndent == b.blockIndent &&
         a.leading == b.leading && a.letterSpacing == b.letterSpacing && a.bullet == b.bullet &&
         a.kerning == b.kerning && a.url == b.url && a.target == b.target && a.tabStops == b.tabStops;
}

void parseHtml(std::string_view html, const TextFormat& base, std::vector<TextRun>& out, int version) {
  parseHtml(html, base, out, version, {});
}

void parseHtml(std::string_view html, const TextFormat& base, std::vector<TextRun>& out, int version,
               HtmlOptions options) {
  // `base` is copied only after this, so it must not refer to a format inside `out`.
  out.clear();
  HtmlReader reader(base, out, version, options);
  reader.read(html);
  // The newline closing the last paragraph starts no line of its own; a
  // break's does.
  if (reader.closedParagraph_ && !out.empty() && !out.back().text.empty() && out.back().text.back() == '\n')
    out.back().text.pop_back();
  // A field keeps its line ends as carriage returns.
  for (TextRun& r : out) std::replace(r.text.begin(), r.text.end(), '\n', '\r');
}

std::string plainText(const std::vector<TextRun>& runs) {
  std::string s;
  for (const TextRun& r : runs) s += r.text;
  return s;
}

}  // namespace engine
