/*
 * Owns one bitmap handle and draws it by selecting it into a temporary memory context and copying
 * from there. A null handle is an empty picture, which measures 0 x 0 and draws nothing. Moves
 * empty the source, so one object deletes the bitmap.
 */
#include "platform/forms/picture.h"

#include "platform/text/wide.h"

namespace platform::forms {

Picture::Picture(HBITMAP adopt) : bitmap_(adopt) {}

Picture& Picture::operator=(Picture&& o) noexcept {
  if (this != &o) {
    if (bitmap_) DeleteObject(bitmap_);
    bitmap_ = o.bitmap_;
    o.bitmap_ = nullptr;
  }
  return *this;
}

Picture::~Picture() {
  if (bitmap_) DeleteObject(bitmap_);
}

Picture Picture::fromFile(std::string_view path) {
  return Picture(static_cast<HBITMAP>(
      LoadImageW(nullptr, widen(path).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

Picture Picture::drawn(int w, int h, const std::function<void(HDC)>& draw) {
  HDC screen = GetDC(nullptr);
  // Made from the screen context, since a new memory context holds a monochrome bitmap and would
  // yield another.
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bmp);
  draw(mem);
  // A bitmap can be selected into only one context at a time, so it is released before draw needs
  // it.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return Picture(bmp);
}

SIZE Picture::size() const {
  BITMAP b{};
  if (bitmap_) GetObjectW(bitmap_, sizeof b, &b);
  return {b.bmWidth, b.bmHeight};
}

void Picture::draw(HDC dc, const RECT& dest, bool stretch) const {
  if (!bitmap_) return;
  SIZE s = size();
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap_);
  if (stretch) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, mem, 0, 0,
               s.cx, s.cy, SRCCOPY);
  } else {
    BitBlt(dc, dest.left, dest.top, s.cx, s.cy, mem, 0, 0, SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

}  // namespace platform::forms
