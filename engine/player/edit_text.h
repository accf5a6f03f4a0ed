#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/player/device_fonts.h"
#include "engine/player/text_format.h"
#include "engine/player/text_layout.h"
#include "engine/swf/movie.h"

namespace engine {

// A running edit text field: what the movie defined, the text it shows now
// and how it looks. Scripts read and set it through this; every change
// moves revision(), which tells the draw list to draw it again.
class EditText {
 public:
  // `initialText` and `variable` already in UTF-8. Glyphs come from the
  // movie's fonts and `device` (which may be null), both outliving the field.
  EditText(const swf::EditTextDef& definition, std::string_view initialText, std::string variable,
           const swf::Movie& movie, DeviceFonts* device);

  // The field's settings; its bounds as they are now, after any autoSize.
  const swf::EditTextDef& definition() const;

  // The characters shown; for an HTML field, without the tags.
  std::string text() const { return plainText(runs_); }
  // Plain text in the field's own format, also in an HTML field.
  void setText(std::string_view utf8);
  bool html() const { return def_.html; }
  void setHtml(bool html);
  // The HTML last set, or the plain text escaped as HTML.
  std::string htmlText() const;
  // Formats by the tags in an HTML field; sets it as plain text in others.
  void setHtmlText(std::string_view utf8);
  // The variable the field shows, "" when none; the script engine keeps
  // them in step.
  const std::string& variable() const { return variable_; }
  void setVariable(std::string name) { variable_ = std::move(name); }

  // The format of text set from now on, from the field's font, height,
  // colour and alignment at first.
  const TextFormat& format() const { return base_; }
  void setFormat(const TextFormat& f);
  // The format `text =` gives the text it sets, and (from version 8) the
  // format HTML starts from: the field's own at first, then that of the
  // end of the last HTML set, changed by scripts' setNewTextFormat.
  const TextFormat& newFormat() const { return newFormat_; }
  void setNewFormat(const TextFormat& f) { newFormat_ = f; }
  // textColor: every character's colour, and that of text set from now on.
  void setTextColor(Rgba c);

  // The characters as runs of one format each. Positions count UTF-16
  // units, as scripts do; length() is where the text ends.
  const std::vector<TextRun>& runs() const { return runs_; }
  std::size_t length() const;
  // The formats of the characters [begin, end), once each run.
  std::vector<const TextFormat*> formatsIn(std::size_t begin, std::size_t end) const;
  // The paragraphs [begin, end) touches, from the first one's start to the
  // end of the last one (with its newline).
  void paragraphsAround(std::size_t& begin, std::size_t& end) const;
  // The characters [begin, end) replaced by `utf8`, which takes the format
  // of the first of them (of the one before, at the end of the text).
  void replaceText(std::size_t begin, std::size_t end, std::string_view utf8);
  // Changes the format of the characters [begin, end) by `change(format)`.
  template <class Change>
  void formatRange(std::size_t begin, std::size_t end, Change&& change) {
    std::size_t first = splitAt(begin), last = splitAt(end);
    for (std::size_t i = first; i < last && i < runs_.size(); ++i) change(runs_[i].format);
    joinRuns();
    edited_ = true;
    changed();
  }
  // The field's box and wrapping, which scripts may change.
  void setBounds(const swf::TwipRect& bounds);
  void setWordWrap(bool on);
  void setMultiline(bool on);
  // embedFonts: glyphs from the movie's fonts of the formats' names.
  void setEmbedFonts(bool on);
  // What typing may do, as scripts set it; a movie's field starts from its
  // definition. maxChars 0: no limit.
  std::int32_t maxChars() const { return maxChars_.value_or(def_.hasMaxLength ? def_.maxLength : 0); }
  void setMaxChars(std::int32_t n) { maxChars_ = n; }
  const std::optional<std::string>& restrict() const { return restrict_; }  // the characters allowed
  void setRestrict(std::optional<std::string> r) { restrict_ = std::move(r); }
  bool selectable() const { return !def_.noSelect; }
  void setSelectable(bool on) { def_.noSelect = !on; }
  bool input() const { return !def_.readOnly; }
  void setInput(bool on) { def_.readOnly = !on; }
  bool password() const { return def_.password; }
  void setPassword(bool on) { def_.password = on, changed(); }
  bool mouseWheelEnabled() const { return mouseWheel_; }
  void setMouseWheelEnabled(bool on) { mouseWheel_ = on; }
  // Scrolling by lines, 1 the first (text_scroll.cpp): the top line shown,
  // the last one shown whole, and the top line that shows the end.
  int scroll() const;
  void setScroll(int line) { scroll_ = line, changed(); }
  int bottomScroll() const;
  int maxScroll() const;
  float scrollOffset() const;  // how far the text is drawn up, twips
  // condenseWhite: HTML set from now on loses its runs of white space.
  bool condenseWhite() const { return condenseWhite_; }
  void setCondenseWhite(bool on) { condenseWhite_ = on; }
  // autoSize: the box follows the text, growing from its left, centre or
  // right (only downwards while words wrap).
  enum class AutoSize : std::uint8_t { None, Left, Center, Right };
  AutoSize autoSize() const { return autoSize_; }
  void setAutoSize(AutoSize a);

  // A background and a one-pixel border around the bounds; a field defined
  // with a border has both, white and black.
  bool border() const { return border_; }
  bool background() const { return background_; }
  Rgba borderColor() const { return borderColor_; }
  Rgba backgroundColor() const { return backgroundColor_; }
  void setBorder(bool on) { border_ = on, changed(); }
  void setBackground(bool on) { background_ = on, changed(); }
  void setBorderColor(Rgba c) { borderColor_ = c, changed(); }
  void setBackgroundColor(Rgba c) { backgroundColor_ = c, changed(); }

  std::uint32_t revision() const { return revision_; }
  // The text laid out in the bounds, redone only after a change.
  const TextLayout& layout() const;

 private:
  void changed();
  void reformat();
  void fitBox() const;
  // The index of the run that starts at `position`, splitting the run it falls in.
  std::size_t splitAt(std::size_t position);
  void joinRuns();

  const swf::Movie& movie_;
  DeviceFonts* device_;
  mutable swf::EditTextDef def_;  // bounds follow the text under autoSize
  swf::TwipRect box_;  // as set, before autoSize
  AutoSize autoSize_ = AutoSize::None;
  TextFormat base_;
  TextFormat newFormat_;
  bool edited_ = false;  // runs_ were formatted by range since source_ was set
  std::string variable_;
  std::string source_;  // as last set
  bool sourceIsHtml_ = false;
  std::vector<TextRun> runs_;
  bool border_ = false, background_ = false;
  bool condenseWhite_ = false;
  std::optional<std::int32_t> maxChars_;
  std::optional<std::string> restrict_;
  bool mouseWheel_ = true;
  int scroll_ = 1;
  Rgba borderColor_{0, 0, 0, 255}, backgroundColor_{255, 255, 255, 255};
  std::uint32_t revision_ = 0;
  mutable TextLayout layout_;
  mutable std::uint32_t laidOut_ = 0;  // the revision layout_ shows; 0 none
};

// A field as the movie defines it, its strings turned into UTF-8: as they
// are from version 6 on, from the author's code page through the host
// before (Latin-1 without a host).
std::unique_ptr<EditText> makeEditText(const swf::Movie& movie, const swf::EditTextDef& definition, Host* host,
                                       DeviceFonts* device);

}  // namespace engine
