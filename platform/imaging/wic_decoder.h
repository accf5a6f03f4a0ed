#pragma once
#include "engine/player/image_decoder.h"

struct IWICImagingFactory;

namespace platform {

// The engine's image decoder over the Windows Imaging Component, which
// reads JPEG, PNG and GIF on every Windows (and Wine). The factory is made
// on first use, on the thread that draws.
class WicDecoder : public engine::ImageDecoder {
 public:
  WicDecoder() = default;
  WicDecoder(const WicDecoder&) = delete;
  WicDecoder& operator=(const WicDecoder&) = delete;
  ~WicDecoder() override;

  bool decode(std::span<const std::uint8_t> data, std::size_t maxPixels, engine::DecodedImage& out) override;

 private:
  IWICImagingFactory* factory_ = nullptr;
  bool tried_ = false, comStarted_ = false;
};

}  // namespace platform
