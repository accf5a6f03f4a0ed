/*
 * Tests the rendering of a movie's sound to WAV. One test builds a movie in memory with a streamed
 * sound whose level changes every frame, then checks the WAV header and samples at chosen times;
 * the other feeds in bytes that are no movie and expects a failure with a message.
 */
#include <gtest/gtest.h>

#include "tools/swfrender/audio.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/sound_writer.h"

namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The top byte is widened to unsigned first, so that shifting it by 24 cannot run into the sign
  // bit of an int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::int16_t s16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

// N frames at the movie's rate make N * 44100 / rate stereo frames of what
// the movie's stream holds, in a WAV file any player reads.
TEST(SwfrenderAudio, WritesTheFirstFramesSoundAsWav) {
  swfwriter::MovieWriter::Header h;
  // The rate has 8 fraction bits, so this is 12 frames a second.
  h.rate = 12 << 8;
  swfwriter::MovieWriter m(h);
  swfwriter::SoundFormat f{3, 1, true, true};  // 11 kHz stereo
  m.tag(swfwriter::sound_tag::SoundStreamHead, swfwriter::soundStreamHead(f, 919));
  for (int frame = 0; frame < 10; ++frame) {
    std::vector<std::int16_t> block;
    // 11025 / 12 is 918.75, rounded up to 919. Each block has its own level, and the right channel
    // is the left one negated, so a sample shows both its block and its channel.
    for (int i = 0; i < 919; ++i) {
      block.push_back(static_cast<std::int16_t>(1000 * (frame + 1)));
      block.push_back(static_cast<std::int16_t>(-1000 * (frame + 1)));
    }
    m.tag(swfwriter::sound_tag::SoundStreamBlock, swfwriter::encodePcm16(block));
    m.showFrame();
  }
  std::vector<std::uint8_t> wav;
  std::string error;
  ASSERT_TRUE(swfrender::renderAudio(m.bytes(), 5, wav, error)) << error;
  const std::size_t frames = 18375;  // 5 * 44100 / 12
  // A 44-byte header, then 4 bytes for each stereo frame of 16-bit samples.
  ASSERT_EQ(wav.size(), 44 + frames * 4);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32(wav, 24), 44100u);
  EXPECT_EQ(wav[22], 2);   // channels
  EXPECT_EQ(wav[34], 16);  // bits
  EXPECT_EQ(u32(wav, 40), frames * 4);
  EXPECT_EQ(s16(wav, 44 + 100 * 4), 1000);
  EXPECT_EQ(s16(wav, 44 + 100 * 4 + 2), -1000);
  EXPECT_EQ(s16(wav, 44 + 3676 * 4 + 100 * 4), 2000);  // 919 frames at 11025 Hz: 3676 at 44.1 kHz
  // The last frame, 18374, lies in the fifth block, which spans 14704 to 18379.
  EXPECT_EQ(s16(wav, 44 + (frames - 1) * 4), 5000);
}

TEST(SwfrenderAudio, RefusesWhatIsNotAMovie) {
  std::vector<std::uint8_t> wav;
  std::string error;
  EXPECT_FALSE(swfrender::renderAudio({1, 2, 3}, 5, wav, error));
  EXPECT_FALSE(error.empty());
}
