/*
 * Keeps the visible part of the stage as a centre and a size in twips, and works out the matrix
 * from these and the control's size on request. The stage must be set first: the visible size
 * starts at 0 and matrix() divides by it.
 */
#include "engine/player/view.h"

#include <algorithm>

namespace engine {

void View::setStage(const swf::TwipRect& stage) {
  stage_ = stage;
  zoom(0);
}

void View::setSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void View::zoom(int percent) {
  if (percent < 0) return;
  if (percent == 0) {
    centreX_ = (static_cast<double>(stage_.xMin) + stage_.xMax) / 2;
    centreY_ = (static_cast<double>(stage_.yMin) + stage_.yMax) / 2;
    visibleW_ = std::max(1.0, static_cast<double>(stage_.xMax) - stage_.xMin);
    visibleH_ = std::max(1.0, static_cast<double>(stage_.yMax) - stage_.yMin);
    return;
  }
  // Kept within a sane range so that repeated zooming cannot reach zero or
  // infinity.
  double f = percent / 100.0;
  // A step out of range is dropped whole, not clamped, which keeps the visible part's proportions.
  if (visibleW_ * f < 20 || visibleH_ * f < 20 || visibleW_ * f > 2e8 || visibleH_ * f > 2e8) return;
  visibleW_ *= f;
  visibleH_ *= f;
}

Matrix View::matrix() const {
  double scale = std::min(width_ / visibleW_, height_ / visibleH_);
  Matrix m;
  m.a = m.d = static_cast<float>(scale);
  m.tx = static_cast<float>(width_ / 2.0 - scale * centreX_);
  m.ty = static_cast<float>(height_ / 2.0 - scale * centreY_);
  return m;
}

}  // namespace engine
