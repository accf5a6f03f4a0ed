#pragma once
#include "platform/forms/graphic.h"

namespace marlowvane {

// A horizontal line of the progress bar whose ends and colour follow the
// movie: the played part and the part still to come.
class BarLine : public platform::forms::Graphic {
 public:
  BarLine(platform::forms::Container& parent, int x1, int x2, int y, int widthPx,
          platform::forms::Color color);

  int x1() const { return x1_; }
  int x2() const { return x2_; }
  void setX1(int x) { setEnds(x, x2_); }
  void setX2(int x) { setEnds(x1_, x); }
  platform::forms::Color color() const { return color_; }
  void setColor(platform::forms::Color c);

  void paint(HDC dc, const RECT& px) override;
  bool takesMouse() const override { return false; }

 private:
  void setEnds(int x1, int x2);
  int x1_, x2_, y_, width_;
  platform::forms::Color color_;
};

}  // namespace marlowvane
