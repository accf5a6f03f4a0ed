/*
 * Paints circles, rectangles and lines into the container's device context with pens and brushes
 * made for each paint and deleted after it. The colour setters store the value and ask for a
 * repaint. A line keeps its ends beside its box, because the box alone does not tell which
 * diagonal to draw.
 */
#include "platform/forms/shape.h"

#include <algorithm>
#include <cstdlib>

#include "platform/forms/font.h"

namespace platform::forms {

Shape::Shape(Container& parent, const ShapeArgs& a)
    : Graphic(parent, a.at, a.visible, {}),
      kind_(a.kind),
      border_(a.borderColor),
      width_(a.borderWidth),
      fill_(a.fillColor) {}

void Shape::setBorderColor(Color c) {
  border_ = c;
  invalidate();
}

void Shape::setFillColor(Color c) {
  fill_ = c;
  invalidate();
}

void Shape::paint(HDC dc, const RECT& px) {
  // PS_INSIDEFRAME keeps a thick border within the box.
  HPEN pen = CreatePen(PS_INSIDEFRAME, width_, colorRef(border_));
  // The default colour means no fill; the stock brush used for it is not deleted below.
  HBRUSH brush = fill_ == kDefaultColor ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                        : CreateSolidBrush(colorRef(fill_));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  RECT r = px;
  if (kind_ == ShapeKind::Circle) {
    int d = std::min(r.right - r.left, r.bottom - r.top);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // A 100 x 60 box at 0,0 gives d = 60 and an ellipse from 20,0 to 80,60. Adding d to the left
    // edge keeps odd diameters whole.
    Ellipse(dc, cx - d / 2, cy - d / 2, cx - d / 2 + d, cy - d / 2 + d);
  } else {
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
  }
  // GDI does not delete a pen that is still selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  if (fill_ != kDefaultColor) DeleteObject(brush);
}

static Bounds boxOf(int x1, int y1, int x2, int y2) {
  // Ends may come in either order: 300,50 and 100,200 give left 100, top 50, width 200, height
  // 150.
  return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
}

Line::Line(Container& parent, const LineArgs& a)
    : Graphic(parent, boxOf(a.x1, a.y1, a.x2, a.y2), a.visible, {}),
      x1_(a.x1), y1_(a.y1), x2_(a.x2), y2_(a.y2), color_(a.color), width_(a.width) {}

void Line::setEnds(int x1, int y1, int x2, int y2) {
  x1_ = x1, y1_ = y1, x2_ = x2, y2_ = y2;
  move(boxOf(x1, y1, x2, y2));
}

void Line::paint(HDC dc, const RECT&) {
  HPEN pen = CreatePen(PS_SOLID, width_, colorRef(color_));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, toPixels(x1_), toPixels(y1_), nullptr);
  LineTo(dc, toPixels(x2_), toPixels(y2_));
  SetPixel(dc, toPixels(x2_), toPixels(y2_), colorRef(color_));  // LineTo leaves the last point out
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace platform::forms
