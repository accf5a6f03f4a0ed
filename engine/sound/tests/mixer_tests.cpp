#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sound/mixer.h"

using namespace engine::sound;

namespace {

// `frames` frames of one level (or one per channel) at `rate`.
class LevelSource : public Source {
 public:
  LevelSource(int level, std::size_t frames, int rate) : LevelSource(level, level, frames, rate) {}
  LevelSource(int left, int right, std::size_t frames, int rate)
      : levels_{left, right}, left_(frames), rate_(rate) {}
  int read(std::int16_t* out, int max, int& rate) override {
    rate = rate_;
    int n = static_cast<int>(std::min<std::size_t>(left_, static_cast<std::size_t>(max)));
    for (int i = 0; i < 2 * n; ++i) out[i] = static_cast<std::int16_t>(levels_[i % 2]);
    left_ -= static_cast<std::size_t>(n);
    return n;
  }

 private:
  int levels_[2];
  std::size_t left_;
  int rate_;
};

std::vector<std::int16_t> mix(Mixer& m, std::size_t frames) {
  std::vector<std::int16_t> out(2 * frames);
  m.mix(out.data(), frames);
  return out;
}

}  // namespace

// Volume scales both speakers; pan takes from the far side only, each
// channel's own share from its side (never below silence), and its share
// across goes to the other speaker; a script's group is heard through the
// movie's own transform too. The source: 10000 left, 4000 right.
TEST(Mixer, VolumeAndPan) {
  struct Case {
    SoundTransform group, movie;
    int left, right;
  };
  const Case cases[] = {
      {{100, 0}, {100, 0}, 10000, 4000},  {{50, 0}, {100, 0}, 5000, 2000},
      {{100, -100}, {100, 0}, 10000, 0},  {{100, 50}, {100, 0}, 5000, 4000},
      {{100, 0}, {50, -50}, 5000, 1000},  {{0, 0}, {100, 0}, 0, 0},
      {{100, 0, 50, 30}, {100, 0}, 5000, 1200}, {{50, 0, 100, -20}, {100, 0}, 5000, 0},
      {{100, 0, 100, 100, 50, 0}, {100, 0}, 10000, 9000}, {{100, 0, 0, 0, 100, 100}, {100, 0}, 4000, 10000},
      {{50, 0, 100, 100, 0, 100}, {100, 0}, 7000, 2000},
      // The group swaps the channels, the movie swaps them back.
      {{100, 0, 0, 0, 100, 100}, {100, 0, 0, 0, 100, 100}, 10000, 4000},
  };
  for (const Case& c : cases) {
    Mixer m;
    m.setTransform(7, c.group);
    m.setTransform(0, c.movie);
    Mixer::Start start;
    start.group = 7;
    m.play(std::make_unique<LevelSource>(10000, 4000, 100, 44100), start);
    std::vector<std::int16_t> out = mix(m, 10);
    EXPECT_NEAR(out[10], c.left, 1) << c.group.volume << " " << c.group.pan << " " << c.group.leftToRight;
    EXPECT_NEAR(out[11], c.right, 1) << c.group.volume << " " << c.group.pan << " " << c.group.leftToRight;
  }
}

// Loud voices together clip at full scale rather than wrap around.
TEST(Mixer, SumClips) {
  Mixer m;
  m.play(std::make_unique<LevelSource>(30000, 100, 44100), {});
  m.play(std::make_unique<LevelSource>(30000, 100, 44100), {});
  m.play(std::make_unique<LevelSource>(-30000, 50, 44100), {});
  std::vector<std::int16_t> out = mix(m, 100);
  EXPECT_EQ(out[0], 30000);
  EXPECT_EQ(out[2 * 60], 32767);
}

// Each rate plays for exactly its length at 44.1 kHz; 5.5 kHz is an eighth.
TEST(Mixer, EveryRateKeepsItsLength) {
  for (int rate : {5512, 11025, 22050, 44100}) {
    Mixer m;
    m.play(std::make_unique<LevelSource>(1000, 1000, rate), {});
    std::size_t expected = rate == 5512 ? 8000 : 1000u * 44100u / static_cast<unsigned>(rate);
    std::vector<std::int16_t> out = mix(m, 10000);
    std::size_t heard = 0;
    while (heard < 10000 && out[2 * heard] != 0) ++heard;
    EXPECT_EQ(heard, expected) << rate;
    EXPECT_EQ(m.voices(), 0u);
  }
}

// Voices beyond the cap are refused, not grown without end; stopping by
// sound or by group takes only those.
TEST(Mixer, VoicesAreCappedAndStoppedBySoundOrGroup) {
  Mixer m;
  for (std::uint32_t i = 0; i < Mixer::kMaxVoices + 5; ++i) {
    Mixer::Start s;
    s.sound = i % 4;
    s.group = i % 2;
    m.play(std::make_unique<LevelSource>(1, 100000, 44100), s);
  }
  EXPECT_EQ(m.voices(), Mixer::kMaxVoices);
  m.stopSound(3);  // group 1 only
  EXPECT_EQ(m.voices(), Mixer::kMaxVoices * 3 / 4);
  EXPECT_FALSE(m.playingSound(3));
  m.stopGroup(1);
  EXPECT_EQ(m.voices(), Mixer::kMaxVoices / 2);
  EXPECT_TRUE(m.playingSound(2));
  m.stopAll();
  EXPECT_EQ(m.voices(), 0u);
}
