#pragma once
#include "engine/geom/geometry.h"
#include "engine/swf/reader.h"

namespace engine {

// Where the stage appears in the control: "show all" of the visible part of
// the stage, centred, the rest letterboxed. Zoom changes the visible part
// around its centre, as the old control did.
class View {
 public:
  void setStage(const swf::TwipRect& stage);
  void setSize(int width, int height);
  // percent of the current visible size: 50 shows half (twice as large),
  // 200 twice as much; 0 shows the whole stage again.
  void zoom(int percent);

  int width() const { return width_; }
  int height() const { return height_; }
  // Stage twips to device pixels.
  Matrix matrix() const;

 private:
  double centreX_ = 0, centreY_ = 0;  // of the visible part, twips
  double visibleW_ = 0, visibleH_ = 0;
  swf::TwipRect stage_;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
