#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/player/player.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/sound_writer.h"

// Test signals and what the player mixes from them.
namespace sound_test {

constexpr double kPi = 3.14159265358979323846;

// Each channel its own sine, so a swapped pair shows: left `freq`, right
// 1.5 times it. `rate` 5512 stands for the format's 44100 / 8.
inline double tone(double t, int channel, double freq, double amplitude) {
  return amplitude * std::sin(2 * kPi * freq * (channel ? 1.5 : 1.0) * t);
}

inline double secondsPerSample(int rate) { return rate == 5512 ? 8.0 / 44100 : 1.0 / rate; }

inline std::vector<std::int16_t> sine(std::size_t frames, int channels, int rate, double freq = 440,
                                      double amplitude = 12000) {
  std::vector<std::int16_t> s;
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<std::int16_t>(std::lround(tone(static_cast<double>(i) * secondsPerSample(rate), c, freq, amplitude))));
  return s;
}

inline std::vector<std::int16_t> mix(engine::Player& p, std::size_t frames) {
  std::vector<std::int16_t> out(2 * frames);
  p.mixAudio(out.data(), frames);
  return out;
}

// The frequency, in steps of 10 Hz up to 3 kHz, where the left channel of
// `heard` from frame `from` on has the most energy.
inline int loudestFrequency(const std::vector<std::int16_t>& heard, std::size_t from) {
  double best = 0;
  int at = 0;
  for (int f = 50; f < 3000; f += 10) {
    double re = 0, im = 0;
    for (std::size_t i = from; 2 * i < heard.size(); ++i) {
      re += heard[2 * i] * std::cos(2 * kPi * f * static_cast<double>(i) / 44100);
      im += heard[2 * i] * std::sin(2 * kPi * f * static_cast<double>(i) / 44100);
    }
    if (re * re + im * im > best) {
      best = re * re + im * im;
      at = f;
    }
  }
  return at;
}

// One frame that starts `sound` (defined by `define`).
template <typename Define>
std::vector<std::uint8_t> movieStarting(Define define, const swfwriter::SoundInfo& info = {}, int frames = 1) {
  swfwriter::MovieWriter m;
  std::uint16_t id = define(m);
  m.tag(swfwriter::sound_tag::StartSound, swfwriter::startSound(id, info));
  for (int i = 0; i < frames; ++i) m.showFrame();
  return m.bytes();
}

}  // namespace sound_test
