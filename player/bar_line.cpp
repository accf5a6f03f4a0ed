#include "player/bar_line.h"

#include <algorithm>

#include "platform/forms/font.h"

namespace marlowvane {

using namespace platform::forms;

BarLine::BarLine(Container& parent, int x1, int x2, int y, int widthPx, Color color)
    : Graphic(parent, {std::min(x1, x2), y - kTwipsPerPixel, std::abs(x2 - x1), 2 * kTwipsPerPixel},
              true, ""),
      x1_(x1), x2_(x2), y_(y), width_(widthPx), color_(color) {}

void BarLine::setEnds(int x1, int x2) {
  x1_ = x1;
  x2_ = x2;
  move({std::min(x1, x2), y_ - kTwipsPerPixel, std::abs(x2 - x1), 2 * kTwipsPerPixel});
}

void BarLine::setColor(Color c) {
  color_ = c;
  invalidate();
}

void BarLine::paint(HDC dc, const RECT& px) {
  if (px.right <= px.left) return;
  int y = toPixels(y_) - width_ / 2;
  RECT r{px.left, y, px.right, y + width_};
  HBRUSH b = CreateSolidBrush(colorRef(color_));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace marlowvane
