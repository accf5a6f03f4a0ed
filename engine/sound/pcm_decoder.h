#pragma once
#include "engine/sound/decoder.h"

namespace engine::sound {

// Uncompressed samples: 8-bit unsigned, or 16-bit signed. Little-endian
// movies say so; the older "native" code was written in the byte order of
// the authoring machine, so its order is judged from the first samples and
// kept for the rest of the sound.
class PcmDecoder : public Decoder {
 public:
  explicit PcmDecoder(const Format& format) : format_(format) {
    if (format.codec == Codec::PcmLittle) order_ = Order::Little;
  }
  void decode(std::span<const std::uint8_t> data, Pcm& out) override;

 private:
  enum class Order : std::uint8_t { Unknown, Little, Big };
  Format format_;
  Order order_ = Order::Unknown;
};

}  // namespace engine::sound
