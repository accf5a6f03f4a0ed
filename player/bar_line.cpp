#include "player/bar_line.h"

#include <algorithm>

#include "platform/forms/font.h"

namespace marlowvane {

using namespace platform::forms;

// The band the line is painted in, centred on y; the width is of the 96-DPI
// design and grows with the screen like the rest of the panel.
static Bounds band(int x1, int x2, int y, int widthPx) {
  int height = toTwips(scaled(widthPx));
  return {std::min(x1, x2), y - height / 2, std::abs(x2 - x1), height};
}

BarLine::BarLine(Container& parent, int x1, int x2, int y, int widthPx, Color color)
    : Graphic(parent, band(x1, x2, y, widthPx), true, ""),
      x1_(x1), x2_(x2), y_(y), width_(widthPx), color_(color) {}

void BarLine::setEnds(int x1, int x2) {
  x1_ = x1;
  x2_ = x2;
  move(band(x1, x2, y_, width_));
}

void BarLine::setColor(Color c) {
  color_ = c;
  invalidate();
}

void BarLine::paint(HDC dc, const RECT& px) {
  if (px.right <= px.left) return;
  int width = scaled(width_);
  int y = toPixels(y_) - width / 2;
  RECT r{px.left, y, px.right, y + width};
  HBRUSH b = CreateSolidBrush(colorRef(color_));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace marlowvane
