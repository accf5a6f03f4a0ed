#pragma once
#include "engine/sound/decoder.h"

namespace mp3 {

// MP3 decoding for the native tools and tests, through libmpg123; the
// Windows programs use the system's codec instead.
class Mpg123Decoders : public engine::sound::Mp3DecoderFactory {
 public:
  std::unique_ptr<engine::sound::Decoder> makeMp3Decoder(const engine::sound::Format& format) override;
};

}  // namespace mp3
