#pragma once
#include <cstdint>

namespace engine::sound {

// The codec numbers a movie stores in its sound formats.
enum class Codec : std::uint8_t {
  PcmNative = 0,  // the byte order of the machine that made the movie
  Adpcm = 1,
  Mp3 = 2,
  PcmLittle = 3,
  Nellymoser16k = 4,
  Nellymoser8k = 5,
  Nellymoser = 6,
  Speex = 11,
};

struct Format {
  Codec codec = Codec::PcmLittle;
  int rate = 44100;        // samples per second
  bool sixteenBit = true;  // PCM only; the compressed codecs always decode to 16 bits
  bool stereo = false;
  int channels() const { return stereo ? 2 : 1; }
};

// The two-bit rate field. The lowest is really 44100 / 8 (5512.5 Hz): it is
// named 5512 here and played at exactly an eighth of the output rate.
inline int rateFromCode(unsigned code) {
  static const int rates[4] = {5512, 11025, 22050, 44100};
  return rates[code & 3];
}

// The mixer's rate and the unit of every position a movie gives in samples.
constexpr int kOutputRate = 44100;

}  // namespace engine::sound
