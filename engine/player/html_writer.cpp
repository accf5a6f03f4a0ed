// A field's runs written back as HTML, the way Flash Player answers htmlText.
#include <cmath>
#include <cstdio>

#include "engine/player/text_format.h"

namespace engine {
namespace {

// Twips to points: 240 gives "12", 250 gives "12.5". The magnitude test keeps the cast within
// range and sends infinities and NaN to the %g branch.
std::string number(float twips) {
  double v = static_cast<double>(twips) / 20;
  char buffer[32];
  if (std::fabs(v) < 1e15 && v == std::trunc(v))
    std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v));
  else
    std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// The buffer just holds '#', six digits and the terminator. Alpha is not written.
std::string hex(Rgba c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.r, c.g, c.b);
  return buffer;
}

const char* alignName(swf::TextAlign a) {
  switch (a) {
    case swf::TextAlign::Right: return "RIGHT";
    case swf::TextAlign::Center: return "CENTER";
    case swf::TextAlign::Justify: return "JUSTIFY";
    default: return "LEFT";
  }
}

// A single quote can stay as it is because attribute() puts its values in double quotes.
void escape(std::string_view s, std::string& out) {
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
}

void attribute(std::string& out, const char* name, const std::string& value) {
  out += ' ';
  out += name;
  out += "=\"";
  escape(value, out);
  out += '"';
}

// The <FONT> attributes of `f`, only those that differ from `outer` unless it is null.
std::string fontAttributes(const TextFormat& f, const TextFormat* outer) {
  std::string a;
  if (!outer || f.font != outer->font) attribute(a, "FACE", f.font);
  if (!outer || f.size != outer->size) attribute(a, "SIZE", number(f.size));
  if (!outer || f.color.r != outer->color.r || f.color.g != outer->color.g || f.color.b != outer->color.b)
    attribute(a, "COLOR", hex(f.color));
  if (!outer || f.letterSpacing != outer->letterSpacing) attribute(a, "LETTERSPACING", number(f.letterSpacing));
  if (!outer || f.kerning != outer->kerning) attribute(a, "KERNING", f.kerning ? "1" : "0");
  return a;
}

// Zero values are left out, and an empty result tells writeParagraph() to omit the TEXTFORMAT tag.
std::string spacingAttributes(const TextFormat& f) {
  std::string a;
  if (f.leftMargin) attribute(a, "LEFTMARGIN", number(f.leftMargin));
  if (f.rightMargin) attribute(a, "RIGHTMARGIN", number(f.rightMargin));
  if (f.indent) attribute(a, "INDENT", number(f.indent));
  if (f.blockIndent) attribute(a, "BLOCKINDENT", number(f.blockIndent));
  if (f.leading) attribute(a, "LEADING", number(f.leading));
  if (!f.tabStops.empty()) {
    std::string stops;
    for (std::int32_t s : f.tabStops) stops += (stops.empty() ? "" : ",") + std::to_string(s);
    attribute(a, "TABSTOPS", stops);
  }
  return a;
}

// The part of one run that falls in a paragraph. Both members point into the runs given to
// writeHtml(), so a piece is valid only while those stay unchanged.
struct Piece {
  const TextFormat* format;
  std::string_view text;
};

// `pieces` must not be empty. The first piece sets the alignment, spacing and outer FONT of the
// whole paragraph; the font tags inside then carry only what differs from it.
void writeParagraph(const std::vector<Piece>& pieces, std::string& out) {
  const TextFormat& first = *pieces.front().format;
  std::string spacing = spacingAttributes(first);
  if (!spacing.empty()) out += "<TEXTFORMAT" + spacing + ">";
  out += "<P ALIGN=\"";
  out += alignName(first.align);
  out += "\">";
  out += "<FONT" + fontAttributes(first, nullptr) + ">";
  for (const Piece& p : pieces) {
    // An empty piece writes no text, but as the first one it still gives a blank paragraph its
    // format.
    if (p.text.empty()) continue;
    const TextFormat& f = *p.format;
    std::string font = fontAttributes(f, &first);
    std::string close;
    if (!f.url.empty()) {
      out += "<A";
      attribute(out, "HREF", f.url);
      attribute(out, "TARGET", f.target);
      out += ">";
      close = "</A>";
    }
    // The comma keeps both assignments under the if. Each closing tag goes in front of the earlier
    // ones so that they nest: a bold link in another font opens A, FONT, B and closes B, FONT, A.
    if (!font.empty()) out += "<FONT" + font + ">", close = "</FONT>" + close;
    if (f.bold) out += "<B>", close = "</B>" + close;
    if (f.italic) out += "<I>", close = "</I>" + close;
    if (f.underline) out += "<U>", close = "</U>" + close;
    escape(p.text, out);
    out += close;
  }
  out += "</FONT></P>";
  if (!spacing.empty()) out += "</TEXTFORMAT>";
}

}  // namespace

std::string writeHtml(const std::vector<TextRun>& runs) {
  std::string out;
  std::vector<Piece> paragraph;
  for (const TextRun& r : runs) {
    std::string_view s = r.text;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '\n' && s[i] != '\r') continue;
      paragraph.push_back({&r.format, s.substr(start, i - start)});
      writeParagraph(paragraph, out);
      paragraph.clear();
      start = i + 1;
    }
    // What follows the last line end waits for the next run to continue it. "a\r" is one paragraph
    // and "a\r\rb" three, the middle one blank. An empty run counts only when the paragraph has no
    // piece yet, so a single empty run still gives one paragraph.
    if (start < s.size() || (paragraph.empty() && s.empty())) paragraph.push_back({&r.format, s.substr(start)});
  }
  if (!paragraph.empty()) writeParagraph(paragraph, out);
  return out;
}

}  // namespace engine
