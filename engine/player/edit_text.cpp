#include "engine/player/edit_text.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "engine/player/utf8.h"

namespace engine {
namespace {

// Revisions are unique across all fields, so a new field where an old one
// was never passes for it in the draw list.
std::uint32_t nextRevision() {
  static std::atomic<std::uint32_t> counter{0};
  std::uint32_t r = ++counter;
  return r ? r : ++counter;
}

std::string escapeHtml(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else if (c == '\n') out += "<br>";
    else out += c;
  }
  return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) utf8::append(out, c);
  return out;
}

}  // namespace

std::unique_ptr<EditText> makeEditText(const swf::Movie& movie, const swf::EditTextDef& definition, Host* host,
                                       DeviceFonts* device) {
  auto decode = [&](const std::string& s) {
    if (movie.header.version >= 6) return s;
    return host ? host->legacyTextToUtf8(s) : latin1ToUtf8(s);
  };
  return std::make_unique<EditText>(definition, decode(definition.initialText), decode(definition.variable), movie,
                                    device);
}

EditText::EditText(const swf::EditTextDef& definition, std::string_view initialText, std::string variable,
                   const swf::Movie& movie, DeviceFonts* device)
    : movie_(movie), device_(device), def_(definition), box_(definition.bounds), variable_(std::move(variable)) {
  if (def_.autoSize) autoSize_ = AutoSize::Left;
  border_ = background_ = def_.border;
  base_.size = def_.fontHeight;
  base_.fontId = def_.hasFont ? def_.font : 0;
  if (def_.hasColor) base_.color = def_.color;
  base_.align = def_.align;
  base_.leftMargin = def_.leftMargin;
  base_.rightMargin = def_.rightMargin;
  base_.indent = def_.indent;
  base_.leading = def_.leading;
  newFormat_ = base_;
  // The definition's own strings are the movie's; ours are UTF-8.
  def_.initialText.clear();
  def_.variable.clear();
  source_ = std::string(initialText);
  sourceIsHtml_ = def_.html;
  reformat();
}

void EditText::changed() { revision_ = nextRevision(); }

void EditText::reformat() {
  runs_.clear();
  edited_ = false;
  if (sourceIsHtml_) {
    parseHtml(source_, movie_.header.version >= 8 ? newFormat_ : base_, runs_, movie_.header.version,
              {condenseWhite_, def_.multiline});
  } else if (!source_.empty()) {
    runs_.push_back({source_, newFormat_});
    // A field keeps its line ends as carriage returns, each one a paragraph's end.
    std::replace(runs_.back().text.begin(), runs_.back().text.end(), '\n', '\r');
  }
  changed();
}

void EditText::setText(std::string_view utf8) {
  source_ = std::string(utf8);
  sourceIsHtml_ = false;
  reformat();
}

void EditText::setHtml(bool html) {
  def_.html = html;
  changed();
}

std::string EditText::htmlText() const {
  if (!def_.html) return escapeHtml(text());
  // Version 5 movies get back what they set.
  if (movie_.header.version < 6) return sourceIsHtml_ ? source_ : escapeHtml(source_);
  // An HTML field with no text has no paragraph to write.
  if (length() == 0) return std::string();
  std::vector<TextRun> runs = runs_;
  for (TextRun& r : runs) {
    const swf::Font* own = r.format.font.empty() && r.format.fontId ? movie_.font(r.format.fontId) : nullptr;
    if (own) r.format.font = own->name;
  }
  return writeHtml(runs);
}

void EditText::setHtmlText(std::string_view utf8) {
  source_ = std::string(utf8);
  sourceIsHtml_ = def_.html;
  reformat();
  // Text set from now on continues in the format the HTML ended in.
  if (sourceIsHtml_ && !runs_.empty()) newFormat_ = runs_.back().format;
}

void EditText::setFormat(const TextFormat& f) {
  base_ = newFormat_ = f;
  reformat();
}

void EditText::setTextColor(Rgba c) {
  base_.color = newFormat_.color = c;
  if (!edited_) {
    reformat();
    return;
  }
  for (TextRun& r : runs_) r.format.color = c;
  joinRuns();
  changed();
}

namespace {

std::size_t units(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size();) n += utf8::next(s, i) > 0xFFFF ? 2 : 1;
  return n;
}

// The byte offset of UTF-16 position `position` in `s` (its end when past it).
std::size_t byteAt(std::string_view s, std::size_t position) {
  std::size_t i = 0, n = 0;
  while (i < s.size() && n < position) n += utf8::next(s, i) > 0xFFFF ? 2 : 1;
  return i;
}

bool isNewline(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::size_t EditText::length() const {
  std::size_t n = 0;
  for (const TextRun& r : runs_) n += units(r.text);
  return n;
}

std::vector<const TextFormat*> EditText::formatsIn(std::size_t begin, std::size_t end) const {
  std::vector<const TextFormat*> out;
  std::size_t at = 0;
  for (const TextRun& r : runs_) {
    std::size_t n = units(r.text);
    if (n && at < end && at + n > begin) out.push_back(&r.format);
    at += n;
  }
  return out;
}

void EditText::paragraphsAround(std::size_t& begin, std::size_t& end) const {
  std::string all = text();
  std::size_t from = byteAt(all, begin), to = byteAt(all, end);
  while (from > 0 && !isNewline(all[from - 1])) --from;
  // On to the end of the paragraph of the range's last character (or of
  // the one an empty range is in).
  if (!(to > from && isNewline(all[to - 1]))) {
    while (to < all.size() && !isNewline(all[to])) ++to;
    if (to < all.size()) ++to;
  }
  begin = units(std::string_view(all).substr(0, from));
  end = begin + units(std::string_view(all).substr(from, to - from));
}

std::size_t EditText::splitAt(std::size_t position) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (at >= position) return i;
    std::size_t n = units(runs_[i].text);
    if (position < at + n) {
      std::size_t cut = byteAt(runs_[i].text, position - at);
      TextRun tail{runs_[i].text.substr(cut), runs_[i].format};
      runs_[i].text.resize(cut);
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
      return i + 1;
    }
    at += n;
  }
  return runs_.size();
}

void EditText::replaceText(std::size_t begin, std::size_t end, std::string_view utf8) {
  const std::size_t first = splitAt(begin), last = splitAt(end);
  const TextFormat format = first < runs_.size() ? runs_[first].format : first > 0 ? runs_[first - 1].format : newFormat_;
  runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first), runs_.begin() + static_cast<std::ptrdiff_t>(last));
  TextRun added{std::string(utf8), format};
  std::replace(added.text.begin(), added.text.end(), '\n', '\r');  // as text set any other way
  runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), std::move(added));
  joinRuns();
  // The characters are the field's text now, should it be formatted afresh.
  source_ = plainText(runs_);
  sourceIsHtml_ = false;
  edited_ = true;
  changed();
}

void EditText::joinRuns() {
  std::vector<TextRun> joined;
  for (TextRun& r : runs_) {
    if (r.text.empty()) continue;
    if (!joined.empty() && sameFormat(joined.back().format, r.format))
      joined.back().text += r.text;
    else
      joined.push_back(std::move(r));
  }
  runs_ = std::move(joined);
}

void EditText::setBounds(const swf::TwipRect& bounds) {
  box_ = def_.bounds = bounds;
  changed();
}

void EditText::setAutoSize(AutoSize a) {
  autoSize_ = a;
  def_.bounds = box_;
  changed();
}

const swf::EditTextDef& EditText::definition() const {
  if (autoSize_ != AutoSize::None) layout();
  return def_;
}

// Lays the text out in the box as set, then fits the box around the lines
// (with the gutter), keeping the side autoSize names where it was.
void EditText::fitBox() const {
  def_.bounds = box_;
  layoutText(runs_, def_, movie_, device_, layout_);
  auto span = [](std::int32_t a, std::int32_t b) { return static_cast<std::int64_t>(b) - a; };
  std::int64_t height = static_cast<std::int64_t>(std::ceil(layout_.textHeight)) + 2 * static_cast<std::int64_t>(kTextGutter);
  def_.bounds.yMax = static_cast<std::int32_t>(std::clamp<std::int64_t>(box_.yMin + height, INT32_MIN, INT32_MAX));
  if (!def_.wordWrap) {
    std::int64_t width = static_cast<std::int64_t>(std::ceil(layout_.textWidth)) + 2 * static_cast<std::int64_t>(kTextGutter) +
                         def_.leftMargin + def_.rightMargin;
    std::int64_t x0 = box_.xMin;
    if (autoSize_ == AutoSize::Right) x0 = box_.xMax - width;
    if (autoSize_ == AutoSize::Center) x0 = box_.xMin + (span(box_.xMin, box_.xMax) - width) / 2;
    def_.bounds.xMin = static_cast<std::int32_t>(std::clamp<std::int64_t>(x0, INT32_MIN, INT32_MAX));
    def_.bounds.xMax = static_cast<std::int32_t>(std::clamp<std::int64_t>(x0 + width, INT32_MIN, INT32_MAX));
  }
  // Again in the fitted box, so the lines sit where it now is.
  layoutText(runs_, def_, movie_, device_, layout_);
}

void EditText::setWordWrap(bool on) {
  def_.wordWrap = on;
  changed();
}

void EditText::setMultiline(bool on) {
  def_.multiline = on;
  changed();
}

void EditText::setEmbedFonts(bool on) {
  def_.useOutlines = on;
  changed();
}

const TextLayout& EditText::layout() const {
  if (laidOut_ != revision_) {
    // Marked first: fitting the box reads the definition, which lays out.
    laidOut_ = revision_;
    if (autoSize_ == AutoSize::None)
      layoutText(runs_, def_, movie_, device_, layout_);
    else
      fitBox();
  }
  return layout_;
}

}  // namespace engine
