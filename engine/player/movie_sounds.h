#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/sound/decoder.h"
#include "engine/sound/event_sound.h"
#include "engine/sound/mixer.h"
#include "engine/sound/stream_source.h"
#include "engine/swf/movie.h"

namespace engine {

// The sounds of one running movie: the event sounds its frames, buttons and
// scripts start, and the stream sound of each timeline that has one.
// Timelines report what their frames ask for while a step (a load, a tick,
// a jump) runs; flush() acts on it once the step is over, so frames merely
// passed through on the way to a jump's target make no sound.
class MovieSounds {
 public:
  using Timeline = const void*;  // a running timeline, as a key

  MovieSounds(const swf::Movie& movie, sound::Mp3DecoderFactory* mp3);
  MovieSounds(const MovieSounds&) = delete;
  MovieSounds& operator=(const MovieSounds&) = delete;

  // From the timelines.
  void startTag(Timeline t, std::uint32_t frame, const swf::ControlTag& tag);
  void streamFrame(Timeline t, const swf::Timeline& timeline, std::uint32_t frame);
  void timelineStopped(Timeline t);
  void timelineGone(Timeline t);
  void flush();

  // For buttons and scripts. `group` is whose volume and pan apply: 0 for
  // the movie's own sounds.
  void startSound(std::uint16_t character, const swf::SoundInfo& info, std::uint32_t group = 0);
  void stopSound(std::uint16_t character);
  void stopGroup(std::uint32_t group) { mixer_.stopGroup(group); }
  void stopAll();
  // A button's sound for a transition: 0 over to up, 1 up to over, 2 over
  // to down, 3 down to over.
  void buttonSound(std::uint16_t button, int transition);
  void setTransform(std::uint32_t group, sound::SoundTransform t) { mixer_.setTransform(group, t); }
  sound::SoundTransform transform(std::uint32_t group) const { return mixer_.transform(group); }

  // Paused, nothing is heard or started; the voices wait.
  void setPaused(bool paused) { mixer_.setPaused(paused); }
  void mix(std::int16_t* out, std::size_t frames) { mixer_.mix(out, frames); }
  std::size_t voices() const { return mixer_.voices(); }

  // Frames timeline `t`, now at `frame`, should advance to be in step with
  // its stream as heard `lag` output frames behind the mix; -1 when it has
  // no stream playing.
  int framesDue(Timeline t, std::uint32_t frame, std::uint64_t lag) const;

 private:
  struct Pending {
    Timeline timeline;
    std::uint32_t frame;
    const swf::ControlTag* tag;         // a start, or
    const swf::Timeline* streamOf;      // a stream frame
    bool back = false;                  // the timeline went back to it: the stream starts over
    std::uint32_t epoch = 0;            // the timeline's request it belongs to (see requested_)
  };
  // What a timeline asked for in this step: only its last frame's requests
  // count, those of one epoch; an earlier frame's, or a gone timeline's,
  // are passed over when the step is flushed.
  struct Requested {
    std::uint32_t frame = 0, epoch = 0;
    bool back = false;
  };
  struct Stream {
    Timeline timeline;
    sound::VoiceId voice;
    sound::StreamSource* source;  // owned by the mixer while the voice plays
  };

  void request(Pending p);
  void ensureStream(Timeline t, const swf::Timeline& timeline, std::uint32_t frame, bool restart);
  void stopStream(Timeline t);
  std::unique_ptr<sound::Decoder> decoderFor(const swf::SoundFormat& f);
  sound::SoundData* data(const swf::SoundDefinition& d);
  const Stream* streamOf(Timeline t) const;

  const swf::Movie& movie_;
  sound::Mp3DecoderFactory* mp3_;
  // Decoded event sounds by id, kept until the movie goes: voices read them,
  // so they are declared before the mixer and outlive it.
  std::vector<std::pair<std::uint16_t, std::unique_ptr<sound::SoundData>>> decoded_;
  sound::Mixer mixer_;
  std::vector<Pending> pending_;
  std::unordered_map<Timeline, Requested> requested_;
  std::uint32_t epochs_ = 0;
  std::vector<Stream> streams_;
  std::unordered_map<Timeline, std::uint32_t> lastStreamFrame_;  // by timeline with stream blocks
};

sound::Format formatOf(const swf::SoundFormat& f);

}  // namespace engine
