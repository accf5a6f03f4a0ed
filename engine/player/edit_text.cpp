#include "engine/player/edit_text.h"

#include <atomic>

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

std::unique_ptr<EditText> makeEditText(const swf::Movie& movie, const swf::EditTextDef& definition, Host* host) {
  auto decode = [&](const std::string& s) {
    if (movie.header.version >= 6) return s;
    return host ? host->legacyTextToUtf8(s) : latin1ToUtf8(s);
  };
  return std::make_unique<EditText>(definition, decode(definition.initialText), decode(definition.variable));
}

EditText::EditText(const swf::EditTextDef& definition, std::string_view initialText, std::string variable)
    : def_(definition), variable_(std::move(variable)) {
  border_ = background_ = def_.border;
  base_.size = def_.fontHeight;
  base_.fontId = def_.hasFont ? def_.font : 0;
  if (def_.hasColor) base_.color = def_.color;
  base_.align = def_.align;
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
  if (sourceIsHtml_) {
    parseHtml(source_, base_, runs_);
  } else if (!source_.empty()) {
    runs_.push_back({source_, base_});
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

std::string EditText::htmlText() const { return sourceIsHtml_ ? source_ : escapeHtml(source_); }

void EditText::setHtmlText(std::string_view utf8) {
  source_ = std::string(utf8);
  sourceIsHtml_ = def_.html;
  reformat();
}

void EditText::setFormat(const TextFormat& f) {
  base_ = f;
  reformat();
}

void EditText::setBounds(const swf::TwipRect& bounds) {
  def_.bounds = bounds;
  changed();
}

void EditText::setWordWrap(bool on) {
  def_.wordWrap = on;
  changed();
}

void EditText::setMultiline(bool on) {
  def_.multiline = on;
  changed();
}

const TextLayout& EditText::layout(const swf::Movie& movie, DeviceFonts* device) const {
  if (laidOut_ != revision_) {
    layoutText(runs_, def_, movie, device, layout_);
    laidOut_ = revision_;
  }
  return layout_;
}

}  // namespace engine
