#pragma once
#include "engine/player/image_decoder.h"

namespace image_decoder {

// The engine's image decoder over Debian's libraries: libjpeg-turbo for
// JPEG, libpng for PNG, giflib for GIF (its first frame). What the native
// tools and tests use.
class LibraryDecoder : public engine::ImageDecoder {
 public:
  bool decode(std::span<const std::uint8_t> data, std::size_t maxPixels, engine::DecodedImage& out) override;
};

}  // namespace image_decoder
