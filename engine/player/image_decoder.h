#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A decoded image in straight (not premultiplied) alpha:
// b | g << 8 | r << 16 | a << 24, rows top-down without padding.
struct DecodedImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

// The host's decoder for the JPEG, PNG and GIF data of bitmap tags: the
// Windows Imaging Component in the programs, libjpeg natively. The engine
// hands it complete, clean streams (JPEG tables already merged).
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // False when the data is not an image it can read, or when the image has
  // more than maxPixels pixels (checked before its pixels are allocated).
  virtual bool decode(std::span<const std::uint8_t> data, std::size_t maxPixels, DecodedImage& out) = 0;
};

}  // namespace engine
