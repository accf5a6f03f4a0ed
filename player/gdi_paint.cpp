/*
 * Draws the skin's basic shapes straight onto a device context. The gradients are built from mix
 * and fill, the bevel from line. Brushes, pens and regions are created for one call and deleted
 * before it returns, so callers own no GDI objects.
 */
#include "player/gdi_paint.h"

#include <algorithm>

namespace marlowvane::paint {

COLORREF mix(COLORREF a, COLORREF b, double t) {
  // Adding 0.5 before the cast rounds to nearest for t from 0 to 1: 0 to 255 at t = 0.5 gives
  // 127.5, then 128.
  auto channel = [t](int x, int y) { return static_cast<int>(x + (y - x) * t + 0.5); };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

void fill(HDC dc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void verticalGradient(HDC dc, RECT r, COLORREF top, COLORREF bottom) {
  // Dividing by h - 1 gives the last row exactly the bottom colour: five rows use t = 0, 0.25,
  // 0.5, 0.75 and 1. A single row takes t = 0, which avoids dividing by zero.
  int h = std::max<LONG>(1, r.bottom - r.top);
  for (int y = r.top; y < r.bottom; ++y)
    fill(dc, {r.left, y, r.right, y + 1}, mix(top, bottom, h == 1 ? 0 : double(y - r.top) / (h - 1)));
}

void roundGradient(HDC dc, RECT r, int radius, COLORREF top, COLORREF bottom, COLORREF outline) {
  HRGN clip = CreateRoundRectRgn(r.left, r.top, r.right + 1, r.bottom + 1, radius, radius);
  SelectClipRgn(dc, clip);
  verticalGradient(dc, r, top, bottom);
  // Clears the clipping altogether, including a region the caller had selected. SelectClipRgn
  // worked on a copy, so clip can still be framed and must still be deleted.
  SelectClipRgn(dc, nullptr);
  HBRUSH frame = CreateSolidBrush(outline);
  FrameRgn(dc, clip, frame, 1, 1);
  DeleteObject(frame);
  DeleteObject(clip);
}

void line(HDC dc, int x1, int y1, int x2, int y2, COLORREF c, int width) {
  HPEN pen = CreatePen(PS_SOLID, width, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // The old pen goes back first, as a pen must not be deleted while selected.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// LineTo leaves out its end point, so running to r.right paints up to r.right - 1. The top right
// corner keeps topLeft; the bottom row, drawn last, gives the bottom left corner bottomRight.
void bevel(HDC dc, RECT r, COLORREF topLeft, COLORREF bottomRight) {
  line(dc, r.left, r.bottom - 1, r.left, r.top, topLeft);
  line(dc, r.left, r.top, r.right, r.top, topLeft);
  line(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1, bottomRight);
  line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
}

void polygon(HDC dc, const POINT* points, int count, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  // A pen in the fill colour keeps the DC's current pen from outlining the shape.
  HPEN p = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
  Polygon(dc, points, count);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(b);
  DeleteObject(p);
}

void ellipse(HDC dc, RECT r, COLORREF fillColor, COLORREF outline) {
  HBRUSH b = CreateSolidBrush(fillColor);
  HPEN p = CreatePen(PS_SOLID, 1, outline);
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, p);
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(b);
  DeleteObject(p);
}

}  // namespace marlowvane::paint
