#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/render/surface.h"

namespace engine::render {

// The pixels of a bitmap a script makes and changes at run time. They are
// kept premultiplied, as every surface is, so the bitmap paint samples them
// directly; colours go in and come out as plain (non-premultiplied) ARGB,
// 0xAARRGGBB. Every change gives the store a version no store had before,
// which is how the frame that shows the bitmap learns it must be drawn
// again, even when a new bitmap takes an old one's place and address.
class PixelStore {
 public:
  static constexpr int kMaxSide = 2880;
  // A picture a movie loads (a photo into a clip) may be larger than a
  // script's bitmaps.
  static constexpr int kMaxPictureSide = 8192;
  static constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 25;
  // Pixels all stores together may hold (a gigabyte): past it, making one
  // fails, so a script that makes bitmaps in a loop cannot take the
  // machine's memory. About 32 of the largest.
  static constexpr std::int64_t kMaxLivePixels = std::int64_t{1} << 28;
  static std::int64_t livePixels();
  ~PixelStore();
  PixelStore(const PixelStore&) = delete;
  PixelStore& operator=(const PixelStore&) = delete;

  // Null unless 1 <= width, height <= kMaxSide and the pixels fit.
  static std::shared_ptr<PixelStore> make(int width, int height, bool transparent, std::uint32_t argb);
  // Blank pixels for a loaded picture, up to the picture limits.
  static std::shared_ptr<PixelStore> makePicture(int width, int height, bool transparent);
  // A copy of premultiplied pixels (a movie's bitmap); null when too large.
  static std::shared_ptr<PixelStore> copyOf(const Surface& from, bool transparent);

  int width() const { return width_; }
  int height() const { return height_; }
  bool transparent() const { return transparent_; }
  bool disposed() const { return pixels_.empty(); }
  std::uint32_t version() const { return version_; }
  // Valid until the next change of size (dispose); empty when disposed.
  const Surface& surface() const { return surface_; }
  // The pixels to render into; counts as a change.
  Surface& surfaceForDrawing() {
    changed();
    return surface_;
  }

  // 0 outside the bitmap.
  std::uint32_t pixel32(int x, int y) const;
  void setPixel32(int x, int y, std::uint32_t argb);
  // Sets the colour and keeps the pixel's alpha.
  void setPixel(int x, int y, std::uint32_t rgb);
  // The part of `area` inside the bitmap takes the colour.
  void fillRect(IntRect area, std::uint32_t argb);
  // Copies `from`'s pixels in `area` to (dx, dy) here, both sides clipped.
  // `alpha`, when given, scales the copied pixels by its own alpha, read
  // at (ax, ay) for the area's corner. `merge` blends the copy over what
  // is here; otherwise it replaces it, but on an opaque bitmap it always
  // blends. `from` may be this bitmap.
  void copyPixels(const PixelStore& from, IntRect area, int dx, int dy, const PixelStore* alpha, int ax, int ay,
                  bool merge);
  // The part of `area` inside the bitmap through a colour transform, on
  // plain colours; an opaque bitmap stays opaque.
  void colorTransform(IntRect area, const ColorTransform& cx);
  // The pixels joined to (x, y) along rows and columns that have its
  // colour take the new one.
  void floodFill(int x, int y, std::uint32_t argb);
  std::shared_ptr<PixelStore> clone() const;
  // Frees the pixels; the bitmap then reads as empty and ignores changes.
  void dispose();

  static std::uint32_t premultiply(std::uint32_t argb);
  static std::uint32_t unpremultiply(std::uint32_t premultiplied);

 private:
  PixelStore(int width, int height, bool transparent);
  static bool reserve(int width, int height, int maxSide = kMaxSide);
  std::uint32_t stored(std::uint32_t argb) const;  // premultiplied, opaque unless transparent
  void changed();

  int width_ = 0, height_ = 0;
  bool transparent_ = true;
  std::uint32_t version_ = 0;
  std::vector<std::uint32_t> pixels_;
  Surface surface_;
};

}  // namespace engine::render
