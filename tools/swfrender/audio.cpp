/*
 * Plays a movie without a display and collects its sound as a stereo 16-bit WAV held in memory.
 * The player is stepped frame by frame, and after each step it mixes the samples due up to that
 * frame's end.
 */
#include "tools/swfrender/audio.h"

#include <cmath>

#include "engine/player/player.h"
#ifdef _WIN32
#include "platform/audio/acm_mp3.h"
#else
#include "tools/mp3/mpg123_decoder.h"
#endif

namespace swfrender {
namespace {

// Gives the player an MP3 decoder for the platform and ignores the movie's commands and links. Its
// clock stands still at 0.
class AudioHost : public engine::Host {
 public:
  double nowMs() override { return 0; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  engine::sound::Mp3DecoderFactory* mp3Decoders() override { return &mp3_; }

 private:
#ifdef _WIN32
  platform::AcmMp3Decoders mp3_;
#else
  mp3::Mpg123Decoders mp3_;
#endif
};

void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, static_cast<std::uint16_t>(v));
  put16(b, static_cast<std::uint16_t>(v >> 16));
}
void tag(std::vector<std::uint8_t>& b, const char* fourcc) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(fourcc[i]));
}

}  // namespace

// Expects interleaved left and right samples. The header takes 44 bytes; the RIFF size counts all
// but the first 8, hence 36 plus the data.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> b;
  b.reserve(44 + dataBytes);
  tag(b, "RIFF");
  put32(b, 36 + dataBytes);
  tag(b, "WAVE");
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 2);
  put32(b, static_cast<std::uint32_t>(rate));
  // Bytes per second: two channels of two bytes each.
  put32(b, static_cast<std::uint32_t>(rate) * 4);
  put16(b, 4);
  put16(b, 16);
  tag(b, "data");
  put32(b, dataBytes);
  for (std::int16_t s : samples) put16(b, static_cast<std::uint16_t>(s));
  return b;
}

bool renderAudio(const std::vector<std::uint8_t>& movie, int frames, std::vector<std::uint8_t>& wav,
                 std::string& error) {
  // Declared before the player, which holds a pointer to it, so that it is destroyed after the
  // player.
  AudioHost host;
  engine::Player player(&host);
  engine::LoadResult loaded = player.load(movie);
  if (!loaded.ok()) {
    error = loaded.message;
    return false;
  }
  double rate = player.frameRate();
  // Written as a negation so that a NaN rate is replaced too.
  if (!(rate >= 1)) rate = 12;  // as the player paces a rate of 0
  // Frame i is heard from sample i * 44100 / rate on, rounded, so that the
  // whole length is exact however the rate divides.
  const double perFrame = engine::sound::kOutputRate / rate;
  const auto total = static_cast<std::size_t>(std::llround(perFrame * frames));
  // Limits the data to 2 GiB at 4 bytes per stereo sample, so the sizes fit the header's 32-bit
  // fields.
  if (total > (std::size_t{1} << 31) / 4) {
    error = "the sound would be too long";
    return false;
  }
  std::vector<std::int16_t> samples(2 * total);
  std::size_t done = 0;
  for (int i = 0; i < frames; ++i) {
    if (i > 0) player.advance();
    // Rounding the running end, not the frame length, keeps errors from adding up. At 24 frames a
    // second a frame is 1837.5 samples, so the first two get 1838 and 1837. The last end equals
    // total, which fills the buffer exactly.
    auto end = static_cast<std::size_t>(std::llround(perFrame * (i + 1)));
    player.mixAudio(samples.data() + 2 * done, end - done);
    done = end;
  }
  wav = encodeWav(samples, engine::sound::kOutputRate);
  return true;
}

}  // namespace swfrender
