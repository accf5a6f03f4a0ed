#pragma once
#include <cstdint>

namespace engine::sound::adpcm {

// The tables of the movie format's ADPCM.
extern const std::int16_t kSteps[89];
// Index changes by code magnitude, for 2 to 5 bits per sample.
const std::int8_t* indexTable(int bits);

constexpr int kPacketSamples = 4096;  // per channel: one raw sample and 4095 codes

// One decoding step: the sample predicted from `code`, and the step index
// moved on.
inline void step(int bits, unsigned code, int& sample, int& index) {
  int step = kSteps[index];
  unsigned signBit = 1u << (bits - 1);
  int diff = step >> (bits - 1);
  for (unsigned mask = signBit >> 1, s = static_cast<unsigned>(step); mask; mask >>= 1, s >>= 1)
    if (code & mask) diff += static_cast<int>(s);
  sample += (code & signBit) ? -diff : diff;
  if (sample > 32767) sample = 32767;
  if (sample < -32768) sample = -32768;
  index += indexTable(bits)[code & (signBit - 1)];
  if (index < 0) index = 0;
  if (index > 88) index = 88;
}

}  // namespace engine::sound::adpcm
