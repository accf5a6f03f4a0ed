#pragma once
#include <string_view>

#include "engine/sound/decoder.h"

namespace engine {

// What the engine needs from whoever hosts it. The Flash control implements
// it over Win32; tests fake it. Image decoding, device text and audio join
// it when the engine learns to use them.
class Host {
 public:
  virtual ~Host() = default;
  // A monotonic clock in milliseconds, for pacing and automatic quality.
  virtual double nowMs() = 0;
  // FSCommand and getURL requests a movie's script makes.
  virtual void fsCommand(std::string_view command, std::string_view arguments) = 0;
  virtual void getUrl(std::string_view url, std::string_view target) = 0;
  // Decoders for MP3 sound; null leaves it silent.
  virtual sound::Mp3DecoderFactory* mp3Decoders() { return nullptr; }
};

}  // namespace engine
