#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "engine/sound/format.h"
#include "engine/sound/pcm.h"

namespace engine::sound {

// Turns one codec's bytes into samples. A stream feeds it block after block,
// so a decoder with state (MP3's bit reservoir) keeps it between calls.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Appends the samples of `data` to `out`. The first call may set out's
  // rate and channels (MP3 frames carry their own); later calls keep them.
  // Bytes the codec cannot use are dropped, never read past.
  virtual void decode(std::span<const std::uint8_t> data, Pcm& out) = 0;
};

// Made by whoever can decode MP3: the host (ACM on Windows, a library in the
// native tools). Null: MP3 sounds stay silent.
class Mp3DecoderFactory {
 public:
  virtual ~Mp3DecoderFactory() = default;
  virtual std::unique_ptr<Decoder> makeMp3Decoder(const Format& format) = 0;
};

// The decoders of the codecs the engine knows itself; null for MP3 (ask the
// factory) and for the codecs it does not play.
std::unique_ptr<Decoder> makeDecoder(const Format& format);

}  // namespace engine::sound
