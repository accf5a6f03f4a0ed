#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/swf/bitmap_tags.h"

namespace engine::swf {

// Pixels as the renderer takes them: premultiplied b | g << 8 | r << 16 | a << 24,
// rows top-down without padding.
struct BitmapPixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

// Flash Player's own limit on a bitmap's pixels; larger ones are not drawn.
constexpr std::size_t kMaxBitmapPixels = 16777215;

// Decodes a DefineBitsLossless or Lossless2 body's zlib data. False when
// the bitmap is larger than the limit or its data inflates to fewer bytes
// than its size needs; nothing is allocated beyond what the data holds.
bool decodeLossless(const BitmapDef& b, std::span<const std::uint8_t> zlibData, BitmapPixels& out);

enum class ImageType : std::uint8_t { Jpeg, Png, Gif };
ImageType imageType(std::span<const std::uint8_t> data);

// The JPEG stream a standard decoder reads for a DefineBits, JPEG2 or JPEG3
// image: one SOI, the tables (`tables`, DefineBits' JPEGTables, may be
// empty) and then the image's own segments and scan. The stray EOI/SOI
// pairs old encoders wrote before and between them are dropped. Empty when
// the data has no scan.
std::vector<std::uint8_t> cleanJpeg(std::span<const std::uint8_t> tables, std::span<const std::uint8_t> image);

// Gives a JPEG's pixels DefineBitsJPEG3's alpha plane (zlib, one byte a
// pixel). The authoring tool stores the colours multiplied by that alpha
// already, so they are taken as premultiplied. Pixels the plane does not
// reach stay opaque.
void applyAlphaPlane(std::span<const std::uint8_t> zlibData, BitmapPixels& image);

}  // namespace engine::swf
