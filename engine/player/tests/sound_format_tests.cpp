#include <gtest/gtest.h>

#include <lame/lame.h>

#include <string>

#include "engine/player/tests/sound_fixture.h"
#include "tools/mp3/mpg123_decoder.h"
#include "tools/swfwriter/mp3_frames.h"

using namespace sound_test;

namespace {

class Mp3Host : public engine::Host {
 public:
  double nowMs() override { return 0; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  engine::sound::Mp3DecoderFactory* mp3Decoders() override { return &decoders_; }

 private:
  mp3::Mpg123Decoders decoders_;
};

// The samples an MP3 round trip puts before the sound: LAME's encoder delay
// and the decoder's own 529.
int mp3Delay = 0;

// MP3 frames of interleaved samples, made at test time by Debian's LAME.
std::vector<std::uint8_t> encodeMp3(const std::vector<std::int16_t>& samples, int channels, int rate) {
  lame_global_flags* l = lame_init();
  lame_set_in_samplerate(l, rate);
  lame_set_out_samplerate(l, rate);
  lame_set_num_channels(l, channels);
  lame_set_mode(l, channels == 2 ? JOINT_STEREO : MONO);
  lame_set_brate(l, rate >= 32000 ? 128 : 64);
  lame_set_bWriteVbrTag(l, 0);
  lame_init_params(l);
  mp3Delay = lame_get_encoder_delay(l) + 529;
  int frames = static_cast<int>(samples.size()) / channels;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(frames) * 5 / 4 + 7200 * 2);
  std::vector<std::int16_t> copy = samples;
  int n = channels == 2 ? lame_encode_buffer_interleaved(l, copy.data(), frames, out.data(), static_cast<int>(out.size()))
                        : lame_encode_buffer(l, copy.data(), copy.data(), frames, out.data(), static_cast<int>(out.size()));
  n += lame_encode_flush(l, out.data() + n, static_cast<int>(out.size()) - n);
  lame_close(l);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

struct Case {
  const char* name;
  swfwriter::SoundFormat format;
  int adpcmBits = 0;
  bool bigEndian = false;
  double minSnrDb;  // the codec's tolerance
};

std::vector<std::uint8_t> encode(const Case& c, const std::vector<std::int16_t>& s, int rate) {
  int ch = c.format.stereo ? 2 : 1;
  switch (c.format.codec) {
    case 1: return swfwriter::encodeAdpcm(s, ch, c.adpcmBits);
    case 2: return encodeMp3(s, ch, rate);
    default: return c.format.sixteenBit ? swfwriter::encodePcm16(s, c.bigEndian) : swfwriter::encodePcm8(s);
  }
}

// Signal to error, in dB, of what was heard against the tone itself, from
// `offset` output frames in (a codec's delay).
double snrDb(const std::vector<std::int16_t>& heard, std::size_t offset, std::size_t frames, int channels) {
  double signal = 0, error = 0;
  for (std::size_t k = 0; k < frames; ++k)
    for (int c = 0; c < 2; ++c) {
      double want = tone(static_cast<double>(k) / 44100, channels == 2 ? c : 0, 440, 12000);
      double got = heard[2 * (k + offset) + static_cast<std::size_t>(c)];
      signal += want * want;
      error += (got - want) * (got - want);
    }
  return 10 * std::log10(signal / std::max(error, 1e-9));
}

}  // namespace

// Every codec, rate and layout decodes from a movie to the tone that was
// encoded, within what the codec loses.
TEST(SoundFormats, EachCodecPlaysBackWhatWasEncoded) {
  const Case cases[] = {
      {"pcm16 little 44k mono", {3, 3, true, false}, 0, false, 80},
      {"pcm16 little 22k stereo", {3, 2, true, true}, 0, false, 45},
      {"pcm16 native, little-endian 11k", {0, 1, true, false}, 0, false, 38},
      {"pcm16 native, big-endian 44k stereo", {0, 3, true, true}, 0, true, 80},
      {"pcm8 5.5k mono", {3, 0, false, false}, 0, false, 25},
      {"adpcm2 44k mono", {1, 3, true, false}, 2, false, 20},
      {"adpcm3 22k mono", {1, 2, true, false}, 3, false, 20},
      {"adpcm4 44k stereo", {1, 3, true, true}, 4, false, 30},
      {"adpcm5 11k mono", {1, 1, true, false}, 5, false, 25},
      {"mp3 44k mono", {2, 3, true, false}, 0, false, 20},
      {"mp3 22k stereo", {2, 2, true, true}, 0, false, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int rate = engine::sound::rateFromCode(c.format.rateCode);
    const int ch = c.format.stereo ? 2 : 1;
    // Half a second: longer than an ADPCM packet at every rate, and than an
    // MP3 codec's delay and the quarter second compared.
    const std::size_t frames = static_cast<std::size_t>(rate) / 2;
    std::vector<std::int16_t> samples = sine(frames, ch, rate);
    std::vector<std::uint8_t> data = encode(c, samples, rate);
    // MP3 sounds open with the samples to skip: the codec's delay.
    if (c.format.codec == 2)
      data.insert(data.begin(), {static_cast<std::uint8_t>(mp3Delay), static_cast<std::uint8_t>(mp3Delay >> 8)});
    Mp3Host host;
    engine::Player p(&host);
    ASSERT_TRUE(p.load(movieStarting([&](swfwriter::MovieWriter& m) {
                  return swfwriter::defineSound(m, c.format, static_cast<std::uint32_t>(frames), data);
                })).ok());
    ASSERT_TRUE(p.hasSound());
    std::vector<std::int16_t> heard = mix(p, 44100 / 2);
    EXPECT_GT(snrDb(heard, 0, 44100 / 4, ch), c.minSnrDb);
  }
}

// An MP3 stream decodes across its blocks as one stream: the reservoir of a
// frame may lie in the block before. The frames say what they are, also
// when the stream's head says otherwise.
TEST(SoundFormats, Mp3StreamAcrossBlocks) {
  const int rate = 22050, fps = 10;
  std::vector<std::int16_t> samples = sine(rate, 1, rate);
  std::vector<std::uint8_t> mp3 = encodeMp3(samples, 1, rate);
  // Split at frame headers (MPEG 2 layer III: 72 * bitrate / rate bytes).
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::size_t at = 0; at + 4 <= mp3.size();) {
    static const int kbps[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    ASSERT_EQ(mp3[at], 0xFF);
    std::size_t len = 72000u * static_cast<std::size_t>(kbps[mp3[at + 2] >> 4]) / rate + ((mp3[at + 2] >> 1) & 1);
    ASSERT_GT(len, 4u);
    frames.emplace_back(mp3.begin() + static_cast<std::ptrdiff_t>(at),
                        mp3.begin() + static_cast<std::ptrdiff_t>(std::min(mp3.size(), at + len)));
    at += len;
  }
  for (bool headSaysStereo : {false, true}) {
    SCOPED_TRACE(headSaysStereo ? "head says stereo" : "head says mono");
    swfwriter::MovieWriter::Header h;
    h.rate = fps << 8;
    swfwriter::MovieWriter m(h);
    swfwriter::SoundFormat f{2, 2, true, headSaysStereo};
    m.tag(swfwriter::sound_tag::SoundStreamHead, swfwriter::soundStreamHead(f, rate / fps));
    // 576 samples a frame, 2205 a movie frame: blocks of three or four frames.
    std::size_t next = 0;
    for (int i = 0; next < frames.size(); ++i) {
      std::size_t want = static_cast<std::size_t>((i + 1) * (rate / fps) / 576 + 1);
      swfwriter::BitWriter b;
      b.u16(0);
      b.u16(0);
      for (; next < frames.size() && next < want; ++next) b.bytes(frames[next]);
      m.tag(swfwriter::sound_tag::SoundStreamBlock, b.take());
      m.showFrame();
    }
    Mp3Host host;
    engine::Player p(&host);
    ASSERT_TRUE(p.load(m.bytes()).ok());
    std::vector<std::int16_t> heard = mix(p, 30000);
    // A stream's delay is not skipped: it is part of the time it keeps.
    std::size_t offset = static_cast<std::size_t>(mp3Delay) * 44100 / rate;
    EXPECT_GT(snrDb(heard, offset, 24000, 1), 14);
  }
}

// The MP3 frames the Windows tests check their codec with sound the tone
// they stand for here, through another decoder.
TEST(SoundFormats, HandMadeMp3FramesSoundTheirTone) {
  Mp3Host host;
  engine::Player p(&host);
  std::vector<std::uint8_t> data = swfwriter::mp3ToneFrames(40);
  data.insert(data.begin(), 2, std::uint8_t{0});  // no seek samples
  ASSERT_TRUE(p.load(movieStarting([&](swfwriter::MovieWriter& m) {
                return swfwriter::defineSound(m, {2, 3, true, false}, 40 * 1152, data);
              })).ok());
  std::vector<std::int16_t> heard = mix(p, 40 * 1152);
  EXPECT_NEAR(loudestFrequency(heard, 4000), 400, 60);
}
