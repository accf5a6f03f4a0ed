#pragma once
#include "platform/forms/graphic.h"

namespace platform::forms {

enum class ShapeKind { Rectangle, Circle };

struct ShapeArgs {
  Bounds at{};
  ShapeKind kind = ShapeKind::Rectangle;
  Color borderColor = kBlack;
  int borderWidth = 1;                // pixels
  Color fillColor = kDefaultColor;    // kDefaultColor: transparent inside
  bool visible = true;
};

// A rectangle or a circle (centred in its box) drawn with a pen of its
// border colour; the mouse passes through it.
class Shape : public Graphic {
 public:
  Shape(Container& parent, const ShapeArgs& a);

  void setBorderColor(Color c);
  void setFillColor(Color c);
  void paint(HDC dc, const RECT& px) override;
  bool takesMouse() const override { return false; }

 private:
  ShapeKind kind_;
  Color border_;
  int width_;
  Color fill_;
};

struct LineArgs {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // twips
  Color color = kBlack;
  int width = 1;  // pixels
  bool visible = true;
};

class Line : public Graphic {
 public:
  Line(Container& parent, const LineArgs& a);

  void setEnds(int x1, int y1, int x2, int y2);
  void paint(HDC dc, const RECT& px) override;
  bool takesMouse() const override { return false; }

 private:
  int x1_, y1_, x2_, y2_;
  Color color_;
  int width_;
};

}  // namespace platform::forms
