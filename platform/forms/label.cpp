/*
 * Draws a caption onto the container's device context, with an optional background, sunken edge
 * and automatic size. Setters that change the text's extent store the value, run fit and then
 * invalidate; the colour setters only invalidate. fit and paint select the same font_, so the
 * measured box matches the drawn text.
 */
#include "platform/forms/label.h"

#include "platform/forms/container.h"
#include "platform/forms/font.h"
#include "platform/forms/menu.h"
#include "platform/text/wide.h"

namespace platform::forms {

Label::Label(Container& parent, const LabelArgs& a)
    : Graphic(parent, a.at, a.visible, a.tooltip),
      caption_(a.caption),
      face_(a.font.face),
      font_(a.font),
      fore_(a.foreColor),
      back_(a.backColor),
      transparent_(a.transparent),
      autoSize_(a.autoSize),
      border_(a.border),
      align_(a.align) {
  font_.face = face_;
  fit();
}

void Label::setCaption(std::string_view s) {
  if (s == caption_) return;
  caption_ = s;
  fit();
  invalidate();
}

void Label::setFont(const Font& f) {
  face_ = f.face;
  font_ = f;
  font_.face = face_;
  fit();
  invalidate();
}

void Label::setForeColor(Color c) {
  fore_ = c;
  invalidate();
}

void Label::setBackColor(Color c) {
  back_ = c;
  invalidate();
}

static const int kBorderPixels = 2;

void Label::fit() {
  if (!autoSize_) return;
  HDC dc = GetDC(parent().handle());
  HGDIOBJ old = SelectObject(dc, fontHandle(font_));
  std::wstring w = widen(caption_);
  RECT r{0, 0, 0, 0};
  // Measured without DT_WORDBREAK, so only line breaks in the caption add height.
  DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &r, DT_CALCRECT | DT_NOCLIP);
  SelectObject(dc, old);
  ReleaseDC(parent().handle(), dc);
  // The edge takes 2 pixels on each side, so a bordered text of 50 x 13 pixels gets a box of 54 x
  // 17.
  int pad = border_ ? 2 * kBorderPixels : 0;
  move({left(), top(), toTwips(r.right + pad), toTwips(r.bottom + pad)});
}

void Label::paint(HDC dc, const RECT& px) {
  RECT r = px;
  if (!transparent_) {
    HBRUSH b = CreateSolidBrush(colorRef(back_ == kDefaultColor ? parent().backColor() : back_));
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  if (border_) {
    // BF_ADJUST shrinks r to the inside of the edge, which keeps the text off it.
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  HGDIOBJ old = SelectObject(dc, fontHandle(font_));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colorRef(fore_ == kDefaultColor ? kBlack : fore_));
  UINT fmt = DT_WORDBREAK | (align_ == Align::Center ? DT_CENTER : align_ == Align::Right ? DT_RIGHT : DT_LEFT);
  std::wstring w = widen(caption_);
  DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &r, fmt);
  SelectObject(dc, old);
}

Window* Label::mnemonicTarget(wchar_t ch) const {
  // ch must be upper-cased and not 0: mnemonicOf returns upper case, and 0 for a caption without a
  // mnemonic.
  return visible() && focusTarget && mnemonicOf(caption_) == ch ? focusTarget : nullptr;
}

}  // namespace platform::forms
