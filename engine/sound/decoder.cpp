#include "engine/sound/decoder.h"

#include "engine/sound/adpcm_decoder.h"
#include "engine/sound/pcm_decoder.h"

namespace engine::sound {

// Nellymoser and Speex stay silent: their movies still play, without sound.
std::unique_ptr<Decoder> makeDecoder(const Format& format) {
  switch (format.codec) {
    case Codec::PcmNative:
    case Codec::PcmLittle:
      return std::make_unique<PcmDecoder>(format);
    case Codec::Adpcm:
      return std::make_unique<AdpcmDecoder>(format);
    default:
      return nullptr;
  }
}

}  // namespace engine::sound
