#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sound {

// Decoded sound: interleaved 16-bit samples at `rate`, one or two channels.
struct Pcm {
  int rate = 44100;
  int channels = 1;
  std::vector<std::int16_t> samples;

  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// No sound grows past this many frames (six minutes at 44.1 kHz): decoded
// data grows with the bytes a movie really holds, and this bounds that too.
constexpr std::size_t kMaxFrames = std::size_t{1} << 24;

}  // namespace engine::sound
