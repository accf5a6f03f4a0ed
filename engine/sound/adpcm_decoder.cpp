/*
 * Turns one block of bytes into interleaved 16-bit samples. The code size is read once through a
 * bit reader; then each packet's header loads a sample and a step index per channel, and the codes
 * after it go through adpcm::step, which looks up kSteps and indexTable. That running state is
 * local to a decode call, so nothing carries over to the next block.
 */
#include "engine/sound/adpcm_decoder.h"

#include "engine/sound/adpcm.h"

namespace engine::sound {
namespace adpcm {

const std::int16_t kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The caller strips the sign bit first, so the table for n bits has 2^(n-1) entries. With 4 bits,
// code 13 is sign 8 plus magnitude 5, which moves the step index by 4.
const std::int8_t* indexTable(int bits) {
  static const std::int8_t two[] = {-1, 2};
  static const std::int8_t three[] = {-1, -1, 2, 4};
  static const std::int8_t four[] = {-1, -1, -1, -1, 2, 4, 6, 8};
  static const std::int8_t five[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
  switch (bits) {
    case 2: return two;
    case 3: return three;
    case 4: return four;
    default: return five;
  }
}

}  // namespace adpcm

namespace {

// Most significant bit first, as the format writes its fields.
class Bits {
 public:
  explicit Bits(std::span<const std::uint8_t> d) : d_(d) {}
  bool has(int n) const { return pos_ + static_cast<std::size_t>(n) <= d_.size() * 8; }
  // Does no bounds check of its own: has() must have confirmed the same bits first.
  unsigned take(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i, ++pos_) v = v << 1 | ((d_[pos_ / 8] >> (7 - pos_ % 8)) & 1u);
    return v;
  }

 private:
  std::span<const std::uint8_t> d_;
  std::size_t pos_ = 0;
};

}  // namespace

void AdpcmDecoder::decode(std::span<const std::uint8_t> data, Pcm& out) {
  out.rate = rate_;
  out.channels = channels_;
  Bits in(data);
  if (!in.has(2)) return;
  const int bits = static_cast<int>(in.take(2)) + 2;
  const int channels = channels_;
  int sample[2] = {0, 0}, index[2] = {0, 0};
  // A packet header is 22 bits per channel; a frame of codes `bits` each.
  while (in.has(22 * channels) && out.frames() < kMaxFrames) {
    for (int c = 0; c < channels; ++c) {
      sample[c] = static_cast<std::int16_t>(in.take(16));
      index[c] = static_cast<int>(in.take(6));
      if (index[c] > 88) index[c] = 88;
      out.samples.push_back(static_cast<std::int16_t>(sample[c]));
    }
    // Starts at 1 because the header's sample is the packet's first. Stops unless all channels
    // have a code left, so no frame is half written.
    for (int i = 1; i < adpcm::kPacketSamples && in.has(bits * channels); ++i)
      for (int c = 0; c < channels; ++c) {
        adpcm::step(bits, in.take(bits), sample[c], index[c]);
        out.samples.push_back(static_cast<std::int16_t>(sample[c]));
      }
  }
}

}  // namespace engine::sound
