/*
 * Draws an etched box and caption on top of what the container has painted, using the frame's own
 * font and background colour.
 */
#include "platform/forms/frame.h"

#include "platform/forms/font.h"
#include "platform/text/wide.h"

namespace platform::forms {

Frame::Frame(Container& parent, const FrameArgs& a)
    : caption_(a.caption), border_(a.border), face_(a.font.face), font_(a.font) {
  // The face in Font is a view of the caller's text, so it is pointed at the copy in face_.
  font_.face = face_;
  create(WS_EX_CONTROLPARENT, WS_CHILD | (a.visible ? WS_VISIBLE : 0), parent.handle(), a.at,
         a.caption, a.backColor);
}

Frame::~Frame() = default;

void Frame::setCaption(std::string_view s) {
  caption_ = s;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// The border and caption go over the background before the frame's own
// controls are drawn, which is what the frame's paint does next.
LRESULT Frame::handleMessage(UINT m, WPARAM wp, LPARAM lp) {
  LRESULT r = Container::handleMessage(m, wp, lp);
  if (m == WM_PAINT && border_) {
    HDC dc = GetDC(hwnd_);
    RECT c;
    GetClientRect(hwnd_, &c);
    HGDIOBJ old = SelectObject(dc, fontHandle(font_));
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    RECT box = c;
    // The top edge runs through the middle of the caption: a text height of 16 puts it at 8.
    box.top = caption_.empty() ? 0 : tm.tmHeight / 2;
    DrawEdge(dc, &box, EDGE_ETCHED, BF_RECT);
    if (!caption_.empty()) {
      std::wstring w = widen(caption_);
      SetBkColor(dc, colorRef(backColor()));
      // Opaque text blanks out the piece of the edge behind the caption.
      SetBkMode(dc, OPAQUE);
      RECT t{8, 0, c.right - 8, tm.tmHeight};
      DrawTextW(dc, w.c_str(), static_cast<int>(w.size()), &t, DT_SINGLELINE | DT_LEFT);
    }
    // The cached font is shared, so it must not stay selected in a released device context.
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
  }
  return r;
}

}  // namespace platform::forms
