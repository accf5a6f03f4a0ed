// Text fields as scripts see them: createTextField, the properties a
// TextField has of its own, and the formats of its characters. A script's
// field is an empty clip whose entry holds the field, so its place, depth
// and removal are a clip's.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/player/script_stage.h"
#include "engine/player/text_layout.h"
#include "engine/player/utf8.h"

namespace engine {
namespace {

using script::Value;

// Rounds to the nearest twip, twenty to the pixel, so 12.34 pixels is 246.8 and becomes 247. The
// limit of a thousand million either way keeps the cast inside 32 bits.
std::int32_t twips(double pixels) {
  double t = std::round(pixels * 20);
  return static_cast<std::int32_t>(std::clamp(t, -1.0e9, 1.0e9));
}

// Red is the high byte and alpha is dropped: 255, 128, 0 gives 0xFF8000, which a script reads as
// 16744448.
double rgbOf(Rgba c) { return static_cast<double>(c.r << 16 | c.g << 8 | c.b); }

// The reverse of rgbOf, with alpha made opaque. Going through a signed 64-bit integer lets
// negative numbers wrap, so -1 is white; bits above the low 24 are dropped, and NaN or an infinity
// gives black.
Rgba colorOf(double v) {
  std::uint32_t n = std::isfinite(v) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(v)) : 0;
  return {static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), 255};
}

const char* autoSizeName(EditText::AutoSize a) {
  switch (a) {
    case EditText::AutoSize::Left: return "left";
    case EditText::AutoSize::Center: return "center";
    case EditText::AutoSize::Right: return "right";
    case EditText::AutoSize::None: break;
  }
  return "none";
}

// None stands for a name that is not in the table below; the getter and the setter both answer
// false for it, and true for the rest.
enum class FieldProperty {
  None, Text, HtmlText, Html, Border, Background, BorderColor, BackgroundColor, TextColor, AutoSize,
  WordWrap, Multiline, Variable, Length, TextWidth, TextHeight, EmbedFonts,
  CondenseWhite, MaxChars, Restrict, Selectable, Type, Password, MouseWheelEnabled, Scroll, MaxScroll,
  BottomScroll,
};

// Names are matched as the movie's version matches identifiers: exactly
// from version 7, ignoring case before.
FieldProperty fieldProperty(std::string_view name, bool caseSensitive) {
  // The spelling here is what a movie of version 7 or later must use, so "maxscroll" matches there
  // and "maxScroll" does not. A property added to the enum needs its name here too, or scripts
  // cannot reach it.
  static const std::pair<const char*, FieldProperty> names[] = {
      {"text", FieldProperty::Text}, {"htmlText", FieldProperty::HtmlText}, {"html", FieldProperty::Html},
      {"border", FieldProperty::Border}, {"background", FieldProperty::Background},
      {"borderColor", FieldProperty::BorderColor}, {"backgroundColor", FieldProperty::BackgroundColor},
      {"textColor", FieldProperty::TextColor}, {"autoSize", FieldProperty::AutoSize},
      {"wordWrap", FieldProperty::WordWrap}, {"multiline", FieldProperty::Multiline},
      {"variable", FieldProperty::Variable}, {"length", FieldProperty::Length},
      {"textWidth", FieldProperty::TextWidth}, {"textHeight", FieldProperty::TextHeight},
      {"embedFonts", FieldProperty::EmbedFonts}, {"condenseWhite", FieldProperty::CondenseWhite},
      {"maxChars", FieldProperty::MaxChars}, {"restrict", FieldProperty::Restrict},
      {"selectable", FieldProperty::Selectable}, {"type", FieldProperty::Type},
      {"password", FieldProperty::Password}, {"mouseWheelEnabled", FieldProperty::MouseWheelEnabled},
      {"scroll", FieldProperty::Scroll}, {"maxscroll", FieldProperty::MaxScroll},
      {"bottomScroll", FieldProperty::BottomScroll},
  };
  // Folds ASCII letters only, so the match does not depend on the locale.
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const auto& [n, p] : names) {
    std::string_view candidate(n);
    // Equal sizes are checked first because the loop below indexes both names with one counter.
    if (candidate.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = caseSensitive ? candidate[i] == name[i] : fold(candidate[i]) == fold(name[i]);
    if (same) return p;
  }
  return FieldProperty::None;
}

// A field's format as scripts see it: points and pixels.
script::TextFormatValues valuesOf(const TextFormat& f, const swf::Movie& movie) {
  // Each member gets a value here. An unset one in a result therefore comes from keepCommon, or
  // from an empty range, and means there is no single answer.
  script::TextFormatValues v;
  // The movie's font is looked up only when the format has no name of its own. If the id finds
  // nothing, the empty name is reported as it is.
  const swf::Font* own = f.font.empty() && f.fontId ? movie.font(f.fontId) : nullptr;
  v.font = own ? own->name : f.font;
  // Lengths are held in twips, so a size of 240 reads as 12 points. Tab stops, further down, are
  // copied without this division.
  v.size = f.size / 20;
  v.color = rgbOf(f.color);
  v.bold = f.bold;
  v.italic = f.italic;
  v.underline = f.underline;
  v.url = f.url;
  v.target = f.target;
  switch (f.align) {
    case swf::TextAlign::Right: v.align = "right"; break;
    case swf::TextAlign::Center: v.align = "center"; break;
    case swf::TextAlign::Justify: v.align = "justify"; break;
    default: v.align = "left"; break;
  }
  v.leftMargin = f.leftMargin / 20;
  v.rightMargin = f.rightMargin / 20;
  v.indent = f.indent / 20;
  v.blockIndent = f.blockIndent / 20;
  v.leading = f.leading / 20;
  v.letterSpacing = f.letterSpacing / 20;
  v.kerning = f.kerning;
  v.bullet = f.bullet;
  v.tabStops = std::vector<double>(f.tabStops.begin(), f.tabStops.end());
  return v;
}

// Unsets in `a` what `b` has otherwise.
template <class... Members>
void keepCommon(script::TextFormatValues& a, const script::TextFormatValues& b, Members... members) {
  ((a.*members != b.*members ? (a.*members).reset() : void()), ...);
}

// The two-argument overload names the members for the template above. A member added to
// TextFormatValues has to be listed here, or a range of mixed formats would report the value of
// its first one. A member once unset stays unset through later calls.
void keepCommon(script::TextFormatValues& a, const script::TextFormatValues& b) {
  using V = script::TextFormatValues;
  keepCommon(a, b, &V::font, &V::url, &V::target, &V::align, &V::size, &V::color, &V::blockIndent, &V::indent,
             &V::leading, &V::leftMargin, &V::rightMargin, &V::letterSpacing, &V::bold, &V::italic, &V::underline,
             &V::bullet, &V::kerning, &V::tabStops);
}

// Pixels to twips, kept where layout's arithmetic stays exact.
float twipsOf(double pixels) { return static_cast<float>(std::clamp(std::isnan(pixels) ? 0 : pixels, -1.0e6, 1.0e6) * 20); }

// The character properties a format sets.
void applyCharacters(const script::TextFormatValues& v, TextFormat& f) {
  // An unset member leaves the format as it was, here and below. A new name also clears the movie
  // font's id, so the two cannot name different fonts.
  if (v.font) f.font = *v.font, f.fontId = 0;
  // Sizes are kept from 0 to 2000 points before scaling: 12 becomes 240 twips, 5000 becomes 40000,
  // and NaN ends up as 0 in twipsOf.
  if (v.size) f.size = twipsOf(std::clamp(*v.size, 0.0, 2000.0));
  if (v.color) f.color = colorOf(*v.color);
  if (v.bold) f.bold = *v.bold;
  if (v.italic) f.italic = *v.italic;
  if (v.underline) f.underline = *v.underline;
  if (v.url) f.url = *v.url;
  if (v.target) f.target = *v.target;
  if (v.letterSpacing) f.letterSpacing = twipsOf(*v.letterSpacing);
  if (v.kerning) f.kerning = *v.kerning;
}

// Those that belong to whole paragraphs.
void applyParagraphs(const script::TextFormatValues& v, TextFormat& f) {
  // A name other than the three tested, in exactly this case, aligns left; only an unset value
  // keeps the old alignment.
  if (v.align) {
    if (*v.align == "right") f.align = swf::TextAlign::Right;
    else if (*v.align == "center") f.align = swf::TextAlign::Center;
    else if (*v.align == "justify") f.align = swf::TextAlign::Justify;
    else f.align = swf::TextAlign::Left;
  }
  if (v.leftMargin) f.leftMargin = twipsOf(*v.leftMargin);
  if (v.rightMargin) f.rightMargin = twipsOf(*v.rightMargin);
  if (v.indent) f.indent = twipsOf(*v.indent);
  if (v.blockIndent) f.blockIndent = twipsOf(*v.blockIndent);
  if (v.leading) f.leading = twipsOf(*v.leading);
  if (v.bullet) f.bullet = *v.bullet;
  // The new list replaces the old one whole, so an empty list removes the stops. They are stored
  // as whole numbers without scaling, matching how valuesOf reads them back.
  if (v.tabStops) {
    f.tabStops.clear();
    for (double t : *v.tabStops) f.tabStops.push_back(script::toInt32(t));
  }
}

// Must name the same members as applyParagraphs: setTextFormat stops early when this is false, and
// a member left out here would be ignored when set alone.
bool namesParagraphs(const script::TextFormatValues& v) {
  return v.align || v.leftMargin || v.rightMargin || v.indent || v.blockIndent || v.leading || v.bullet || v.tabStops;
}

// A script's range kept to the text.
void clampRange(const EditText& field, std::int32_t& begin, std::int32_t& end) {
  // The length is capped before the cast so that it fits the signed type. Both ends are clamped
  // separately: in a text of 10, -3 and INT32_MAX become 0 and 10. A reversed range can stay
  // reversed, so callers compare the ends afterwards.
  auto length = static_cast<std::int32_t>(std::min<std::size_t>(field.length(), INT32_MAX));
  begin = std::clamp(begin, 0, length);
  end = std::clamp(end, 0, length);
}

// Counts as script strings do, not in UTF-8 bytes: a character above 0xFFFF is a surrogate pair
// and counts twice. One ASCII letter followed by such a character is five bytes and has length 3.
// The call to next moves i on.
std::size_t utf16Units(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) n += utf8::next(s, i) > 0xFFFF ? 2 : 1;
  return n;
}

}  // namespace

// The field belongs to the display list entry that holds the clip, not to the clip. Null covers an
// unknown id, a clip with no holder (nothing places it) and an ordinary clip. The pointer is
// borrowed from the entry and must not be kept past it.
EditText* ScriptStage::field(script::ClipId id) const {
  Clip* c = find(id);
  DisplayObject* h = c ? c->holder() : nullptr;
  return h ? h->editText.get() : nullptr;
}

// An id that finds no clip also answers MovieClip, so this is no test of existence.
script::ClipKind ScriptStage::kind(script::ClipId id) {
  return field(id) ? script::ClipKind::TextField : script::ClipKind::MovieClip;
}

script::ClipId ScriptStage::createTextField(script::ClipId id, std::string_view name, int depth, double x, double y,
                                            double width, double height) {
  Clip* c = find(id);
  if (!c) return script::kNoClip;
  // No timeline and character 0 make the clip an empty one; the field is then hung on its holder,
  // which is why a clip without a holder counts as failure.
  Clip* made = makeClip(*c, depth, name, nullptr, 0);
  DisplayObject* h = made ? made->holder() : nullptr;
  if (!h) return script::kNoClip;
  swf::EditTextDef def;
  // The box starts at the field's own origin, its place going into the matrix below. Order is
  // left, right, top, bottom, so 100 by 20 pixels is 0, 2000, 0, 400; a negative size becomes 0.
  def.bounds = {0, std::max(0, twips(width)), 0, std::max(0, twips(height))};
  def.hasColor = true;
  def.readOnly = true;  // a script's field is dynamic until made input
  // Flash Player's default format: Times New Roman, 12 points, black.
  h->editText = std::make_unique<EditText>(def, "", "", movie_, context_.deviceFonts);
  // The format is copied, changed and set back, so only the font name differs from what the
  // definition gave.
  TextFormat f = h->editText->format();
  f.font = "Times New Roman";
  h->editText->setFormat(f);
  h->matrix.tx = static_cast<float>(twips(x));
  h->matrix.ty = static_cast<float>(twips(y));
  h->scripted = true;
  return made->id();
}

void ScriptStage::resizeField(EditText& field, bool width, double pixels) {
  // Works on a copy of the box and moves only its right or bottom edge; the left and top stay
  // where they are.
  swf::TwipRect box = field.definition().bounds;
  // Twips wrap around at 32 bits, as Flash Player's do.
  double t = std::fmod(std::round(pixels * 20), 4294967296.0);
  // A remainder below zero is brought into the unsigned range, then read as signed, and a negative
  // result becomes 0. So -5 pixels is -100 twips and gives 0, while 214748365 pixels is 4294967300
  // twips and wraps to 4. The sums below use 64 bits because the near edge plus the size may pass
  // the 32-bit range.
  std::int32_t size = std::max(0, static_cast<std::int32_t>(static_cast<std::uint32_t>(t < 0 ? t + 4294967296.0 : t)));
  if (width)
    box.xMax = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{box.xMin} + size, INT32_MIN, INT32_MAX));
  else
    box.yMax = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{box.yMin} + size, INT32_MIN, INT32_MAX));
  field.setBounds(box);
}

bool ScriptStage::getTextFieldProperty(script::ClipId id, std::string_view name, Value& out) {
  EditText* f = field(id);
  if (!f) return false;
  // False means the id is no text field or the name is not a field's own, and leaves out
  // untouched.
  switch (fieldProperty(name, movie_.header.version >= 7)) {
    case FieldProperty::None: return false;
    case FieldProperty::Text: out = Value(f->text()); break;
    case FieldProperty::HtmlText: out = Value(f->htmlText()); break;
    case FieldProperty::Html: out = Value(f->html()); break;
    case FieldProperty::Border: out = Value(f->border()); break;
    case FieldProperty::Background: out = Value(f->background()); break;
    case FieldProperty::BorderColor: out = Value(rgbOf(f->borderColor())); break;
    case FieldProperty::BackgroundColor: out = Value(rgbOf(f->backgroundColor())); break;
    case FieldProperty::TextColor: out = Value(rgbOf(f->format().color)); break;
    case FieldProperty::AutoSize: out = Value(autoSizeName(f->autoSize())); break;
    case FieldProperty::WordWrap: out = Value(f->definition().wordWrap); break;
    case FieldProperty::Multiline: out = Value(f->definition().multiline); break;
    case FieldProperty::Variable:
      out = f->variable().empty() ? Value::null() : Value(f->variable());
      break;
    case FieldProperty::Length: out = Value(static_cast<double>(utf16Units(f->text()))); break;
    // Rounded to whole twips before dividing, so the answer is a multiple of a twentieth of a
    // pixel: 1234.4 twips reads as 61.7.
    case FieldProperty::TextWidth: out = Value(std::round(f->layout().textWidth) / 20); break;
    case FieldProperty::TextHeight: out = Value(std::round(f->layout().textHeight) / 20); break;
    case FieldProperty::EmbedFonts: out = Value(f->definition().useOutlines); break;
    case FieldProperty::CondenseWhite: out = Value(f->condenseWhite()); break;
    // A limit of 0 means none, which scripts see as null.
    case FieldProperty::MaxChars:
      out = f->maxChars() ? Value(static_cast<double>(f->maxChars())) : Value::null();
      break;
    // No restriction reads as null, while one that is an empty text reads as that empty text; the
    // setter keeps the same distinction.
    case FieldProperty::Restrict: out = f->restrict() ? Value(*f->restrict()) : Value::null(); break;
    case FieldProperty::Selectable: out = Value(f->selectable()); break;
    case FieldProperty::Type: out = Value(f->input() ? "input" : "dynamic"); break;
    case FieldProperty::Password: out = Value(f->password()); break;
    case FieldProperty::MouseWheelEnabled: out = Value(f->mouseWheelEnabled()); break;
    case FieldProperty::Scroll: out = Value(static_cast<double>(f->scroll())); break;
    case FieldProperty::MaxScroll: out = Value(static_cast<double>(f->maxScroll())); break;
    case FieldProperty::BottomScroll: out = Value(static_cast<double>(f->bottomScroll())); break;
  }
  return true;
}

bool ScriptStage::fieldFlag(const Value& value) { return vm_->toBoolean(value); }

bool ScriptStage::setTextFieldProperty(script::ClipId id, std::string_view name, const Value& value) {
  EditText* f = field(id);
  if (!f) return false;
  FieldProperty property = fieldProperty(name, movie_.header.version >= 7);
  // Every setter but the text's asks an object for its primitive (as a
  // number) first; colours take that, the others convert the value itself.
  Value primitive = value;
  // This happens before the property is looked at, so an object's own conversion is asked for read
  // only properties as well, where the result goes unused.
  if (value.isObject() && property != FieldProperty::None && property != FieldProperty::Text &&
      property != FieldProperty::HtmlText)
    primitive = vm_->toPrimitive(value, script::Hint::Number);
  // An object that stays one is no number.
  auto number = [&](const Value& v) { return v.isObject() ? 0.0 : vm_->toNumber(v); };
  switch (property) {
    case FieldProperty::None: return false;
    case FieldProperty::Text:
      // The text goes into the field first because storeFieldVariable is given only the id and has
      // to find the new text there.
      f->setText(vm_->toString(value));
      storeFieldVariable(id);
      break;
    case FieldProperty::HtmlText:
      f->setHtmlText(vm_->toString(value));
      storeFieldVariable(id);
      break;
    case FieldProperty::Html: f->setHtml(fieldFlag(value)); break;
    case FieldProperty::Border: f->setBorder(fieldFlag(value)); break;
    case FieldProperty::Background: f->setBackground(fieldFlag(value)); break;
    case FieldProperty::BorderColor: f->setBorderColor(colorOf(number(primitive))); break;
    case FieldProperty::BackgroundColor: f->setBackgroundColor(colorOf(number(primitive))); break;
    case FieldProperty::TextColor: f->setTextColor(colorOf(number(primitive))); break;
    case FieldProperty::AutoSize: {
      EditText::AutoSize a = EditText::AutoSize::None;
      // Only a real boolean is taken as one: true means "left" and false "none". The number 1 goes
      // through its text "1", which matches no name and so turns automatic sizing off.
      if (value.type() == script::Type::Boolean) {
        a = vm_->toBoolean(value) ? EditText::AutoSize::Left : EditText::AutoSize::None;
      } else {
        std::string s = vm_->toString(value);
        if (s == "left") a = EditText::AutoSize::Left;
        else if (s == "center") a = EditText::AutoSize::Center;
        else if (s == "right") a = EditText::AutoSize::Right;
      }
      f->setAutoSize(a);
      break;
    }
    case FieldProperty::WordWrap: f->setWordWrap(fieldFlag(value)); break;
    case FieldProperty::Multiline: f->setMultiline(fieldFlag(value)); break;
    case FieldProperty::EmbedFonts: f->setEmbedFonts(fieldFlag(value)); break;
    case FieldProperty::CondenseWhite: f->setCondenseWhite(fieldFlag(value)); break;
    case FieldProperty::MaxChars: f->setMaxChars(script::toInt32(vm_->toNumber(value))); break;
    case FieldProperty::Restrict: {
      // An empty text empties a restriction there is, and makes none.
      std::string r = value.isNullish() ? std::string() : vm_->toString(value);
      // Null and undefined lift the restriction. An empty text on a field without one leaves it
      // without, but on a field restricted to "a-z" it stores an empty restriction.
      bool none = value.isNullish() || (r.empty() && !f->restrict());
      f->setRestrict(none ? std::nullopt : std::optional<std::string>(r));
      break;
    }
    case FieldProperty::Selectable: f->setSelectable(fieldFlag(value)); break;
    case FieldProperty::Type: {
      // Only the two names change it.
      std::string t = vm_->toString(value);
      // The case must match: "Input" leaves the field as it was.
      if (t == "input" || t == "dynamic") f->setInput(t == "input");
      break;
    }
    case FieldProperty::Password: f->setPassword(fieldFlag(value)); break;
    case FieldProperty::MouseWheelEnabled: f->setMouseWheelEnabled(fieldFlag(value)); break;
    case FieldProperty::Scroll: {
      double n = vm_->toNumber(value);
      // Lines count from 1. With a maximum of 5, 0 scrolls to 1 and 99 to 5, while NaN leaves the
      // position alone. The clamp relies on maxScroll being at least 1.
      if (!std::isnan(n)) f->setScroll(std::clamp(script::toInt32(n), 1, f->maxScroll()));
      break;
    }
    // Writing a read only property still returns true: the name is the field's own, and the value
    // is dropped.
    case FieldProperty::MaxScroll:
    case FieldProperty::BottomScroll: break;  // read only
    case FieldProperty::Variable:
      // Null or undefined clears the name, which the getter then reports as null. The name is set
      // before bindField runs, since that call is passed only the id.
      f->setVariable(value.isUndefined() || value.isNull() ? std::string() : vm_->toString(value));
      bindField(id, false);
      break;
    case FieldProperty::Length:
    case FieldProperty::TextWidth:
    case FieldProperty::TextHeight: break;  // read only
  }
  return true;
}

bool ScriptStage::textFormat(script::ClipId id, std::int32_t begin, std::int32_t end, script::TextFormatValues& out) {
  EditText* f = field(id);
  if (!f) return false;
  out = {};
  // An empty field asked about its whole text has no characters to describe, so the format for new
  // text answers instead. Any other range on it is clamped to nothing and gives an empty result.
  if (f->runs().empty() && begin == 0 && end == INT32_MAX) {
    out = valuesOf(f->newFormat(), movie_);
    return true;
  }
  clampRange(*f, begin, end);
  // An empty or reversed range is no failure: the answer is true with nothing set.
  if (begin >= end) return true;
  std::vector<const TextFormat*> formats = f->formatsIn(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
  // The first format fills the result and each later one unsets what differs. For 12 point bold
  // text followed by 12 point plain text, the size stays 12 and bold is unset.
  for (std::size_t i = 0; i < formats.size(); ++i) {
    script::TextFormatValues v = valuesOf(*formats[i], movie_);
    if (i == 0) out = std::move(v);
    else keepCommon(out, v);
  }
  return true;
}

void ScriptStage::setTextFormat(script::ClipId id, std::int32_t begin, std::int32_t end,
                                const script::TextFormatValues& values) {
  EditText* f = field(id);
  if (!f) return;
  clampRange(*f, begin, end);
  if (begin >= end) return;
  auto b = static_cast<std::size_t>(begin), e = static_cast<std::size_t>(end);
  // Character properties go on exactly the range asked for, before it is widened. Done after
  // paragraphsAround, they would spread over the rest of the paragraphs.
  f->formatRange(b, e, [&](TextFormat& format) { applyCharacters(values, format); });
  if (!namesParagraphs(values)) return;
  // Moves b and e out to the paragraphs they touch, so that a range within one line still aligns
  // or indents the paragraph whole.
  f->paragraphsAround(b, e);
  f->formatRange(b, e, [&](TextFormat& format) { applyParagraphs(values, format); });
}

bool ScriptStage::newTextFormat(script::ClipId id, script::TextFormatValues& out) {
  EditText* f = field(id);
  if (!f) return false;
  out = valuesOf(f->newFormat(), movie_);
  return true;
}

void ScriptStage::setNewTextFormat(script::ClipId id, const script::TextFormatValues& values) {
  EditText* f = field(id);
  if (!f) return;
  // Starts from the present format for new text, so properties the script left unset keep their
  // values. No range is involved, so the paragraph properties are applied directly.
  TextFormat format = f->newFormat();
  applyCharacters(values, format);
  applyParagraphs(values, format);
  f->setNewFormat(format);
}

void ScriptStage::replaceText(script::ClipId id, std::int32_t begin, std::int32_t end, std::string_view text) {
  EditText* f = field(id);
  if (!f) return;
  clampRange(*f, begin, end);
  // Equal ends are let through, unlike in setTextFormat: replacing nothing inserts the text at
  // that point.
  if (end < begin) return;
  f->replaceText(static_cast<std::size_t>(begin), static_cast<std::size_t>(end), text);
}

// Laid out as in a field of no border with device text, one line per
// paragraph unless a width wraps it; the field adds its gutter, two pixels
// each side, around the text (or takes the width given).
bool ScriptStage::textExtent(const script::TextFormatValues& values, std::string_view text, double wrapWidth,
                             script::TextExtent& out) {
  TextFormat format;
  format.font = "Times New Roman";
  // Applied over the default font, so a format that names no font is measured in Times New Roman.
  applyCharacters(values, format);
  applyParagraphs(values, format);
  swf::EditTextDef def;
  def.multiline = true;
  // Zero, a negative width and NaN all fail this test and mean no wrapping.
  const bool wrap = wrapWidth > 0;
  def.wordWrap = wrap;
  // A given width is capped at 100000 pixels, or 2000000 twips. Without one the box is 20000000
  // twips wide, with word wrap off.
  const float width = wrap ? twipsOf(std::min(wrapWidth, 1.0e5)) : 2e7f;
  def.bounds = {0, static_cast<std::int32_t>(width), 0, 2000000000};
  std::vector<TextRun> runs{{std::string(text), format}};
  TextLayout layout;
  layoutText(runs, def, movie_, context_.deviceFonts, layout);
  // The size is in twips, hence the division by 20: at 240 twips an ascent of one whole em comes
  // out as 12 pixels.
  const float em = format.size / swf::GlyphOutline::kEmUnits / 20;  // em units to pixels
  // Without device fonts there is no face to ask, and the ascent and descent are reported as 0;
  // the width and height still come from the layout.
  const DeviceFonts::Face* face =
      context_.deviceFonts ? &context_.deviceFonts->face(format.font, format.bold, format.italic) : nullptr;
  out.width = layout.textWidth / 20;
  out.height = layout.textHeight / 20;
  out.ascent = face ? face->ascent * em : 0;
  out.descent = face ? face->descent * em : 0;
  // The 4 is the gutter of two pixels on both sides. When wrapping, the caller's own width is
  // returned, without the cap used for the layout and with no gutter added; the height gets its
  // gutter either way.
  out.fieldWidth = wrap ? wrapWidth : out.width + 4;
  out.fieldHeight = out.height + 4;
  return true;
}

}  // namespace engine
