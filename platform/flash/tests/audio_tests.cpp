#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/player/tests/sound_fixture.h"
#include "platform/audio/acm_mp3.h"
#include "platform/flash/shockwave_flash.h"
#include "platform/forms/form.h"
#include "platform/forms/message_loop.h"
#include "platform/text/wide.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/mp3_frames.h"
#include "tools/swfwriter/sound_writer.h"

using namespace platform;
using namespace platform::forms;

namespace {

// 60 frames at 20 a second, each with a 22 kHz block of a tone.
std::string writeStreamMovie(const std::string& name) {
  swfwriter::MovieWriter::Header h;
  h.stage = {0, 100 * 20, 0, 80 * 20};
  h.rate = 20 << 8;
  swfwriter::MovieWriter m(h);
  swfwriter::SoundFormat f{3, 2, true, false};
  m.tag(swfwriter::sound_tag::SoundStreamHead, swfwriter::soundStreamHead(f, 1102));
  std::uint16_t box = m.defineRectangle({0, 2000, 0, 1600}, {0, 0, 255});
  m.place(box, 1);
  for (int frame = 0, at = 0; frame < 60; ++frame) {
    int end = (frame + 1) * 22050 / 20;
    std::vector<std::int16_t> block;
    for (; at < end; ++at) block.push_back(static_cast<std::int16_t>(8000 * std::sin(at * 0.1)));
    m.tag(swfwriter::sound_tag::SoundStreamBlock, swfwriter::encodePcm16(block));
    m.showFrame();
  }
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  std::string path = narrow(dir) + name;
  auto bytes = m.bytes();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

void pump(int ms) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    doEvents();
    Sleep(2);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

}  // namespace

// A movie with stream sound plays on at its rate whether or not a sound
// device opens (a test machine has none); where one opens, the movie's
// samples reach it. Pausing and unloading leave nothing behind.
TEST(FlashAudio, StreamMoviePlaysInStepWithOrWithoutADevice) {
  Form form{{.caption = "flash audio", .at = {0, 0, 1500, 1200}, .border = BorderStyle::None}};
  ShockwaveFlash flash{form, {.at = {0, 0, 1500, 1200}}};
  form.show();
  std::string path = writeStreamMovie("flash-stream.swf");
  flash.setMovie(path);
  ASSERT_EQ(flash.Movie(), path);
  flash.Play();
  DWORD start = GetTickCount();
  pump(1000);
  double seconds = (GetTickCount() - start) / 1000.0;
  int frame = flash.FrameNum();
  std::printf("sound device: %s; frame %d after %.2f s; %llu frames written\n", flash.audioOpen() ? "open" : "none", frame, seconds, static_cast<unsigned long long>(flash.audioFramesWritten()));
  // Twenty frames a second, give or take the device's buffers and Wine's timers.
  EXPECT_GE(frame, static_cast<int>(seconds * 20 * 0.6));
  EXPECT_LE(frame, static_cast<int>(seconds * 20 * 1.3) + 2);
  // Run with a device set up, the test insists that it opened.
  if (const char* expect = std::getenv("MARLOWVANE_EXPECT_SOUND_DEVICE"); expect && *expect == '1') {
    EXPECT_TRUE(flash.audioOpen());
  }
  if (flash.audioOpen()) {
    EXPECT_GE(flash.audioFramesWritten(), 44100u / 2);
    EXPECT_GT(flash.audioPeak(), 4000);
  }
  flash.Stop();
  int stoppedAt = flash.FrameNum();
  pump(200);
  EXPECT_EQ(flash.FrameNum(), stoppedAt);
  flash.Play();
  pump(200);
  EXPECT_GT(flash.FrameNum(), stoppedAt);
  flash.setMovie("");
  EXPECT_FALSE(flash.audioOpen());
  pump(100);
  DeleteFileW(widen(path).c_str());
}

// MP3 through the system's codec: frames made for the test (no encoder on
// Windows) sound the tone they stand for, as an event sound and as a stream.
TEST(FlashAudio, SystemCodecDecodesMp3) {
  class AcmHost : public engine::Host {
   public:
    double nowMs() override { return 0; }
    void fsCommand(std::string_view, std::string_view) override {}
    void getUrl(std::string_view, std::string_view) override {}
    engine::sound::Mp3DecoderFactory* mp3Decoders() override { return &acm_; }

   private:
    AcmMp3Decoders acm_;
  };
  std::vector<std::uint8_t> frames = swfwriter::mp3ToneFrames(40);
  std::vector<std::uint8_t> data = frames;
  data.insert(data.begin(), 2, std::uint8_t{0});  // no seek samples
  AcmHost host;
  engine::Player event(&host);
  ASSERT_TRUE(event.load(sound_test::movieStarting([&](swfwriter::MovieWriter& m) {
                return swfwriter::defineSound(m, {2, 3, true, false}, 40 * 1152, data);
              })).ok());
  EXPECT_NEAR(sound_test::loudestFrequency(sound_test::mix(event, 40 * 1152), 4000), 400, 60);

  swfwriter::MovieWriter m;  // 12 frames a second: 3675 samples, about three MP3 frames each
  m.tag(swfwriter::sound_tag::SoundStreamHead, swfwriter::soundStreamHead({2, 3, true, false}, 3675));
  for (int f = 0; f < 13; ++f) {
    swfwriter::BitWriter b;
    b.u16(3456);
    b.u16(0);
    b.bytes(std::vector<std::uint8_t>(frames.begin() + f * 3 * 417, frames.begin() + (f + 1) * 3 * 417));
    m.tag(swfwriter::sound_tag::SoundStreamBlock, b.take());
    m.showFrame();
  }
  engine::Player stream(&host);
  ASSERT_TRUE(stream.load(m.bytes()).ok());
  std::vector<std::int16_t> heard = sound_test::mix(stream, 13 * 3 * 1152);
  EXPECT_NEAR(sound_test::loudestFrequency(heard, 4000), 400, 60);
}
