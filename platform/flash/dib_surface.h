#pragma once
#include <windows.h>

#include "engine/render/surface.h"

namespace platform {

// A top-down 32-bit DIB section: the engine draws into its bits, and the
// window blits it to the screen without conversion.
class DibSurface {
 public:
  DibSurface() = default;
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;
  ~DibSurface();

  // Makes the bitmap w x h pixels (keeping it when it already is); false
  // when the system has no memory for it.
  bool resize(int w, int h);
  engine::render::Surface& surface() { return surface_; }
  int width() const { return surface_.width; }
  int height() const { return surface_.height; }
  void fill(COLORREF c);
  void blit(HDC target, const RECT& area) const;

 private:
  void release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  engine::render::Surface surface_;
};

}  // namespace platform
