#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sound/source.h"

namespace engine::sound {

// Left and right levels, 0 to 32768 (full), at a position in output frames.
struct EnvelopePoint {
  std::uint32_t position = 0;
  std::uint16_t left = 32768, right = 32768;
};

// A volume and pan as scripts give them: volume in percent, pan from -100
// (left only) to 100 (right only).
struct SoundTransform {
  double volume = 100, pan = 0;
  double left = 100, right = 100;  // each channel's own share, in percent
  // What each channel sends to the other speaker, in percent.
  double leftToRight = 0, rightToLeft = 0;
};

using VoiceId = std::uint32_t;

// Mixes the playing voices into one 44.1 kHz stereo stream of 16-bit
// samples. Each voice is resampled from its own rate by linear
// interpolation and shaped by its envelope and by the transform of the
// group it belongs to (the movie's own sounds, a script's Sound object).
class Mixer {
 public:
  struct Start {
    std::uint32_t sound = 0;  // what it plays, for stopping by sound
    std::uint32_t group = 0;
    std::vector<EnvelopePoint> envelope;
    std::uint32_t envelopeOffset = 0;  // output frames the envelope starts past
  };

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  VoiceId play(std::unique_ptr<Source> source, Start start);
  void stop(VoiceId voice);
  void stopSound(std::uint32_t sound);
  void stopGroup(std::uint32_t group);
  void stopAll();
  bool playing(VoiceId voice) const;
  bool playingSound(std::uint32_t sound) const;
  std::size_t voices() const { return voices_.size(); }
  // The source of a playing voice, null when it has ended.
  Source* source(VoiceId voice) const;
  // Output frames mixed since the voice started (0 when it has ended).
  std::uint64_t framesPlayed(VoiceId voice) const;

  void setTransform(std::uint32_t group, SoundTransform t);
  SoundTransform transform(std::uint32_t group) const;

  // Paused, mix() gives silence and the voices wait where they are.
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  // `frames` stereo frames (2 * frames samples) into `out`.
  void mix(std::int16_t* out, std::size_t frames);

  static constexpr std::size_t kMaxVoices = 64;

 private:
  struct Voice;
  // In 1/32768ths: each speaker's share of each channel.
  struct Gains {
    std::int32_t leftFromLeft, leftFromRight, rightFromRight, rightFromLeft;
  };
  void mixVoice(Voice& v, std::int32_t* acc, std::size_t frames);
  Gains gains(const Voice& v, std::uint64_t at) const;

  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<std::pair<std::uint32_t, SoundTransform>> transforms_;
  std::vector<std::int32_t> acc_;
  VoiceId nextId_ = 1;
  bool paused_ = false;
};

}  // namespace engine::sound
