#include <gtest/gtest.h>

#include "engine/sound/decoder.h"
#include "tools/swfwriter/sound_writer.h"

using namespace engine::sound;

namespace {

std::vector<std::int16_t> ramp(std::size_t n) {
  std::vector<std::int16_t> s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<std::int16_t>(static_cast<int>(i % 200) * 50 - 5000));
  return s;
}

}  // namespace

// Cut short anywhere, ADPCM gives the whole samples that are there and
// never more: no read past the data, no garbage frame at the end.
TEST(Decoders, AdpcmCutShortAnywhere) {
  for (int bits = 2; bits <= 5; ++bits) {
    for (bool stereo : {false, true}) {
      Format f{Codec::Adpcm, 22050, true, stereo};
      std::vector<std::uint8_t> data = swfwriter::encodeAdpcm(ramp(5000 * f.channels()), f.channels(), bits);
      std::size_t previous = 0;
      for (std::size_t cut = 0; cut <= data.size(); cut = cut == data.size() ? cut + 1 : std::min(cut + 7, data.size())) {
        Pcm out;
        makeDecoder(f)->decode(std::span(data).first(cut), out);
        EXPECT_EQ(out.samples.size() % static_cast<std::size_t>(f.channels()), 0u);
        EXPECT_GE(out.frames(), previous);
        previous = out.frames();
        // Each frame takes `bits` per channel, after 2 bits and the headers.
        EXPECT_LE(out.frames(), cut * 8 / static_cast<std::size_t>(bits * f.channels()) + 1) << bits << " " << cut;
      }
      // The last byte's padding may read as a few more codes: the sound's
      // declared sample count trims them (see SoundData).
      EXPECT_GE(previous, 5000u) << bits;
      EXPECT_LT(previous, 5000u + 8 / static_cast<std::size_t>(bits * f.channels()) + 1) << bits;
    }
  }
}

// "Native" PCM is read in the byte order it was written in, judged from the
// samples; little-endian PCM is always little-endian.
TEST(Decoders, PcmByteOrder) {
  std::vector<std::int16_t> s = ramp(1000);
  for (bool big : {false, true}) {
    Pcm out;
    makeDecoder({Codec::PcmNative, 44100, true, false})->decode(swfwriter::encodePcm16(s, big), out);
    EXPECT_EQ(out.samples, s) << big;
  }
  Pcm little;
  makeDecoder({Codec::PcmLittle, 44100, true, false})->decode(swfwriter::encodePcm16(s, true), little);
  EXPECT_NE(little.samples, s);
}

// Codecs the engine does not decode play as silence: no decoder.
TEST(Decoders, UnknownCodecsHaveNone) {
  for (Codec c : {Codec::Mp3, Codec::Nellymoser, Codec::Nellymoser8k, Codec::Speex})
    EXPECT_EQ(makeDecoder({c, 22050, true, false}), nullptr);
}
