#include <gtest/gtest.h>

#include "engine/player/tests/sound_fixture.h"
#include "engine/script/tests/assembler.h"
#include "tools/swfwriter/button_writer.h"

using namespace sound_test;
using swfwriter::SoundInfo;

namespace {

const swfwriter::SoundFormat kPcm44{3, 3, true, false};

// A 44.1 kHz sound whose sample i is f(i).
template <typename F>
std::uint16_t defineRamp(swfwriter::MovieWriter& m, std::size_t frames, F f, swfwriter::SoundFormat fmt = kPcm44) {
  std::vector<std::int16_t> s;
  for (std::size_t i = 0; i < frames; ++i) s.push_back(static_cast<std::int16_t>(f(i)));
  return swfwriter::defineSound(m, fmt, static_cast<std::uint32_t>(frames), swfwriter::encodePcm16(s));
}

std::uint16_t defineLevel(swfwriter::MovieWriter& m, std::size_t frames, int level) {
  return defineRamp(m, frames, [level](std::size_t) { return level; });
}

int left(const std::vector<std::int16_t>& h, std::size_t i) { return h[2 * i]; }
int right(const std::vector<std::int16_t>& h, std::size_t i) { return h[2 * i + 1]; }

// At 10 frames a second, each frame a 4410-sample block of level 1000 * (frame + 1).
std::vector<std::uint8_t> streamMovie(int frames) {
  swfwriter::MovieWriter::Header h;
  h.rate = 10 << 8;
  swfwriter::MovieWriter m(h);
  m.tag(swfwriter::sound_tag::SoundStreamHead, swfwriter::soundStreamHead(kPcm44, 4410));
  for (int f = 0; f < frames; ++f) {
    m.tag(swfwriter::sound_tag::SoundStreamBlock,
          swfwriter::encodePcm16(std::vector<std::int16_t>(4410, static_cast<std::int16_t>(1000 * (f + 1)))));
    m.showFrame();
  }
  return m.bytes();
}

}  // namespace

// Loops, in and out points (in 44.1 kHz frames whatever the sound's rate)
// and envelopes shape what a start plays.
TEST(SoundPlayback, SoundInfoShapesWhatIsHeard) {
  struct Probe {
    std::size_t at;
    int left, right;
  };
  struct Case {
    const char* name;
    SoundInfo info;
    bool elevenK;  // a ramp at 11025 Hz instead of a level at 44.1 kHz
    std::vector<Probe> probes;
  };
  SoundInfo loops;
  loops.loops = 3;
  SoundInfo range;
  range.in = 800;
  range.out = 2800;
  SoundInfo envelope;
  envelope.envelope = {{0, 0, 32768}, {1000, 32768, 0}};
  SoundInfo loopedRange = range;
  loopedRange.loops = 2;
  const Case cases[] = {
      {"once", {}, false, {{0, 10000, 10000}, {999, 10000, 10000}, {1000, 0, 0}}},
      {"three loops", loops, false, {{999, 10000, 10000}, {2999, 10000, 10000}, {3000, 0, 0}}},
      // The ramp's frame 200 to 700: 2000 output frames at a quarter frame each.
      {"in and out", range, true, {{0, 2000, 2000}, {1000, 4500, 4500}, {1990, 6995, 6995}, {2005, 0, 0}}},
      {"in and out, looped", loopedRange, true, {{2000, 2000, 2000}, {3000, 4500, 4500}, {4005, 0, 0}}},
      {"envelope", envelope, false, {{0, 0, 10000}, {500, 5000, 5000}, {1500, 10000, 0}, {2000, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Player p;
    ASSERT_TRUE(p.load(movieStarting([&](swfwriter::MovieWriter& m) {
                  if (!c.elevenK) return defineLevel(m, c.info.envelope.empty() ? 1000 : 2000, 10000);
                  return defineRamp(m, 1000, [](std::size_t i) { return 10 * static_cast<int>(i); }, {3, 1, true, false});
                }, c.info)).ok());
    std::vector<std::int16_t> heard = mix(p, 5000);
    for (const Probe& probe : c.probes) {
      EXPECT_NEAR(left(heard, probe.at), probe.left, 40) << "at " << probe.at;
      EXPECT_NEAR(right(heard, probe.at), probe.right, 40) << "at " << probe.at;
    }
  }
}

// "No multiple" keeps a playing sound from starting twice; "stop" ends it.
TEST(SoundPlayback, NoMultipleAndStop) {
  swfwriter::MovieWriter m;
  std::uint16_t id = defineLevel(m, 44100, 1000);
  SoundInfo noMultiple, stop;
  noMultiple.noMultiple = true;
  stop.stop = true;
  m.tag(swfwriter::sound_tag::StartSound, swfwriter::startSound(id));
  m.showFrame();
  m.tag(swfwriter::sound_tag::StartSound, swfwriter::startSound(id, noMultiple));
  m.showFrame();
  m.tag(swfwriter::sound_tag::StartSound, swfwriter::startSound(id));
  m.showFrame();
  m.tag(swfwriter::sound_tag::StartSound, swfwriter::startSound(id, stop));
  m.showFrame();
  engine::Player p;
  ASSERT_TRUE(p.load(m.bytes()).ok());
  std::vector<std::size_t> voices;
  std::vector<int> levels;
  for (int f = 0; f < 4; ++f) {
    if (f) p.advance();
    voices.push_back(p.sounds()->voices());
    levels.push_back(left(mix(p, 10), 5));
  }
  EXPECT_EQ(voices, (std::vector<std::size_t>{1, 1, 2, 0}));
  EXPECT_EQ(levels, (std::vector<int>{1000, 1000, 2000, 0}));
}

// Frames a jump only passes through make no sound: the target frame's do.
TEST(SoundPlayback, JumpPlaysOnlyTheTargetFramesSounds) {
  swfwriter::MovieWriter m;
  for (int f = 0; f < 5; ++f) {
    std::uint16_t id = defineLevel(m, 44100, 1000 * (f + 1));
    m.tag(swfwriter::sound_tag::StartSound, swfwriter::startSound(id));
    m.showFrame();
  }
  engine::Player p;
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.gotoFrame(4);
  EXPECT_EQ(p.sounds()->voices(), 1u);
  EXPECT_EQ(left(mix(p, 10), 5), 5000);
  p.gotoFrame(2);  // backwards: rebuilt from the first frame
  EXPECT_EQ(p.sounds()->voices(), 1u);
  EXPECT_EQ(left(mix(p, 10), 5), 3000);
}

// Pausing pauses the sounds where they are; rewinding, seeking and
// unloading stop them.
TEST(SoundPlayback, TransportPausesAndStopsSounds) {
  auto movie = movieStarting([](swfwriter::MovieWriter& m) {
    return defineRamp(m, 44100, [](std::size_t i) { return static_cast<int>(i % 20000); });
  }, {}, 3);
  engine::Player p;
  ASSERT_TRUE(p.load(movie).ok());
  EXPECT_EQ(left(mix(p, 100), 99), 99);
  p.stop();
  EXPECT_EQ(left(mix(p, 100), 50), 0);
  p.play();
  EXPECT_EQ(left(mix(p, 100), 0), 100);  // on from where it paused

  for (int action = 0; action < 3; ++action) {
    ASSERT_TRUE(p.load(movie).ok());
    ASSERT_EQ(p.sounds()->voices(), 1u);
    if (action == 0) p.rewind();
    if (action == 1) p.gotoFrame(2);
    if (action == 2) p.unload();
    EXPECT_EQ(left(mix(p, 100), 50), 0) << "action " << action;
  }
}

// The stream plays on block after block ahead of the timeline, and tells
// the host how far the timeline must catch up with what is heard.
TEST(SoundPlayback, StreamKeepsTheTimelineInStep) {
  engine::Player p;
  ASSERT_TRUE(p.load(streamMovie(8)).ok());
  EXPECT_EQ(p.streamFramesDue(), 0);  // nothing heard yet: the timeline waits
  std::vector<std::int16_t> heard = mix(p, 4410 * 3);
  EXPECT_EQ(left(heard, 0), 1000);
  EXPECT_EQ(left(heard, 4410), 2000);
  EXPECT_EQ(left(heard, 4410 * 3 - 1), 3000);
  EXPECT_EQ(p.streamFramesDue(), 3);
  EXPECT_EQ(p.streamFramesDue(4410), 2);  // the host still holds a frame unheard
  for (int i = 0; i < 3; ++i) p.advance();
  EXPECT_EQ(p.streamFramesDue(), 0);
  // Running ahead of the sound, the timeline is told to wait, and the
  // stream does not skip.
  p.advance();
  EXPECT_EQ(p.streamFramesDue(), 0);
  EXPECT_EQ(left(mix(p, 10), 0), 4000);
  // A jump restarts the stream at the target.
  p.gotoFrame(6);
  EXPECT_EQ(left(mix(p, 10), 0), 7000);
  // Paused: silence, and the host paces by its clock (sprites go on).
  p.stop();
  EXPECT_EQ(p.streamFramesDue(), -1);
  p.advance();
  EXPECT_EQ(left(mix(p, 10), 0), 0);
  // Played on, the stream goes on where it paused, and the timeline with it.
  p.play();
  EXPECT_EQ(left(mix(p, 10), 0), 7000);
  EXPECT_EQ(p.streamFramesDue(), 0);
  EXPECT_EQ(left(mix(p, 4410), 4400), 8000);
  EXPECT_EQ(p.streamFramesDue(), 1);
  // Once the last block is heard the stream is over.
  mix(p, 4410);
  EXPECT_EQ(p.streamFramesDue(), -1);
}

// Looping back, the timeline starts its stream over, though the blocks
// already read ahead reach the same frame numbers.
TEST(SoundPlayback, StreamStartsOverWhenTheTimelineLoops) {
  engine::Player p;
  ASSERT_TRUE(p.load(streamMovie(3)).ok());
  mix(p, 4410 * 2 + 10);
  p.advance();
  p.advance();
  EXPECT_EQ(p.currentFrame(), 2u);
  p.advance();
  EXPECT_EQ(p.currentFrame(), 0u);
  EXPECT_EQ(left(mix(p, 10), 0), 1000);
}

// A button sounds its transitions as the mouse rolls over it and presses it.
TEST(SoundPlayback, ButtonsSoundTheirTransitions) {
  swfwriter::MovieWriter m;
  std::uint16_t box = m.defineRectangle({0, 2000, 0, 2000}, {255, 0, 0});
  std::uint16_t over = defineLevel(m, 1000, 3000), press = defineLevel(m, 1000, 5000);
  swfwriter::ButtonPart part;
  part.character = box;
  std::uint16_t button = swfwriter::defineButton2(m, {part}, {});
  const std::uint16_t sounds[4] = {0, over, press, 0};
  m.tag(swfwriter::sound_tag::DefineButtonSound, swfwriter::defineButtonSound(button, sounds));
  m.place(button, 1);
  m.showFrame();
  engine::Player p;
  ASSERT_TRUE(p.load(m.bytes()).ok());
  p.setViewSize(p.stageWidth(), p.stageHeight());
  p.mouseMove(50, 50);
  EXPECT_EQ(left(mix(p, 10), 5), 3000);
  p.mouseDown();
  EXPECT_EQ(left(mix(p, 10), 5), 8000);
  p.mouseUp();  // down to over has no sound
  EXPECT_EQ(p.sounds()->voices(), 2u);
}

// A script's Sound plays an exported sound at its volume and pan; a Sound
// with no clip stops everything.
TEST(SoundPlayback, ScriptSoundPlaysExportedSounds) {
  using engine::script::test::Asm;
  namespace op = engine::script;
  swfwriter::MovieWriter m;
  std::uint16_t id = defineLevel(m, 44100, 10000);
  swfwriter::BitWriter exports;
  exports.u16(1);
  exports.u16(id);
  exports.string("Bell");
  m.tag(56, exports.take());  // ExportAssets
  Asm a;
  a.push({"s", 0, "Sound"}).op(op::kNewObject).op(op::kSetVariable);
  a.callMethod("s", "attachSound", {"bell"}).op(op::kPop);
  a.callMethod("s", "setVolume", {50}).op(op::kPop);
  a.callMethod("s", "setPan", {100}).op(op::kPop);
  a.callMethod("s", "start", {0.5, 2}).op(op::kPop);
  std::vector<std::uint8_t> code = a.bytes();
  code.push_back(0);
  m.tag(12, code);  // DoAction
  m.showFrame();
  Asm stop;
  stop.push({"t", 0, "Sound"}).op(op::kNewObject).op(op::kSetVariable);
  stop.callMethod("t", "stop", {}).op(op::kPop);
  code = stop.bytes();
  code.push_back(0);
  m.tag(12, code);
  m.showFrame();
  engine::Player p;
  ASSERT_TRUE(p.load(m.bytes()).ok());
  std::vector<std::int16_t> heard = mix(p, 46000);
  EXPECT_EQ(left(heard, 10), 0);  // panned right
  EXPECT_EQ(right(heard, 10), 5000);
  EXPECT_EQ(right(heard, 44090), 5000);  // from half a second in, twice
  EXPECT_EQ(right(heard, 44150), 0);
  p.advance();
  EXPECT_EQ(p.sounds()->voices(), 0u);
}
