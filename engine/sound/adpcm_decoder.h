#pragma once
#include "engine/sound/decoder.h"

namespace engine::sound {

// The movie format's ADPCM: a two-bit code size, then packets of 4096
// samples per channel, each opening with a raw sample and a step index.
// Every stream block is a whole ADPCM sound of its own.
class AdpcmDecoder : public Decoder {
 public:
  explicit AdpcmDecoder(const Format& format) : channels_(format.channels()), rate_(format.rate) {}
  void decode(std::span<const std::uint8_t> data, Pcm& out) override;

 private:
  int channels_;
  int rate_;
};

}  // namespace engine::sound
