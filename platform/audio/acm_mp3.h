#pragma once
#include "engine/sound/decoder.h"

namespace platform {

// MP3 decoding for the programs, through the Audio Compression Manager's
// MPEG layer 3 codec, which every Windows (and Wine) has.
class AcmMp3Decoders : public engine::sound::Mp3DecoderFactory {
 public:
  std::unique_ptr<engine::sound::Decoder> makeMp3Decoder(const engine::sound::Format& format) override;
};

}  // namespace platform
