/*
 * Shows a picture it does not own: setPicture stores the pointer and, unless stretching, fits the
 * box to it, and paint leaves the drawing to the picture.
 */
#include "platform/forms/image.h"

#include "platform/forms/picture.h"

namespace platform::forms {

Image::Image(Container& parent, const ImageArgs& a)
    : Graphic(parent, a.at, a.visible, a.tooltip), picture_(nullptr), stretch_(a.stretch) {
  setPicture(a.picture);
}

void Image::setPicture(const Picture* p) {
  picture_ = p;
  // An empty picture leaves the box as it was.
  if (!stretch_ && p && *p) {
    SIZE s = p->size();
    move({left(), top(), toTwips(s.cx), toTwips(s.cy)});
  }
  invalidate();
}

void Image::paint(HDC dc, const RECT& px) {
  if (picture_) picture_->draw(dc, px, stretch_);
}

}  // namespace platform::forms
