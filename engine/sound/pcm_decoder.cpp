#include "engine/sound/pcm_decoder.h"

#include <cstdlib>

namespace engine::sound {
namespace {

std::int16_t little(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | p[1] << 8); }
std::int16_t big(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] << 8 | p[1]); }

// Real sound changes little from one sample to the next; read in the wrong
// byte order, its low bytes become noise in the high ones.
bool looksBigEndian(std::span<const std::uint8_t> data, int channels) {
  std::size_t step = 2 * static_cast<std::size_t>(channels);
  std::uint64_t asLittle = 0, asBig = 0;
  std::size_t end = data.size() < 8192 ? data.size() : 8192;
  for (std::size_t i = step; i + 1 < end; i += 2) {
    asLittle += static_cast<std::uint64_t>(std::abs(little(&data[i]) - little(&data[i - step])));
    asBig += static_cast<std::uint64_t>(std::abs(big(&data[i]) - big(&data[i - step])));
  }
  return asBig < asLittle;
}

}  // namespace

void PcmDecoder::decode(std::span<const std::uint8_t> data, Pcm& out) {
  out.rate = format_.rate;
  out.channels = format_.channels();
  if (!format_.sixteenBit) {
    // 8-bit samples are unsigned, centred on 128.
    for (std::uint8_t b : data) out.samples.push_back(static_cast<std::int16_t>((b - 128) << 8));
    return;
  }
  if (format_.codec == Codec::PcmNative && order_ == Order::Unknown && data.size() >= 4)
    order_ = looksBigEndian(data, out.channels) ? Order::Big : Order::Little;
  bool bigEndian = order_ == Order::Big;
  std::size_t n = data.size() / 2;
  out.samples.reserve(out.samples.size() + n);
  for (std::size_t i = 0; i < n; ++i)
    out.samples.push_back(bigEndian ? big(&data[2 * i]) : little(&data[2 * i]));
}

}  // namespace engine::sound
