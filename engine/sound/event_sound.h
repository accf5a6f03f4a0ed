#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "engine/sound/decoder.h"
#include "engine/sound/source.h"

namespace engine::sound {

// An event sound's samples, shared by every voice that plays it (its owner
// keeps it as long as any may play). PCM and
// ADPCM decode at once; MP3 decodes piece by piece as far as its voices have
// got, so a long sound starts without a pause.
class SoundData {
 public:
  // `bytes` stay valid as long as this does; `skip` frames are dropped from
  // the start (an MP3 encoder's delay, as the movie gives it). `piece`:
  // bytes decoded at a time, 0 for all at once (a codec without state
  // across calls needs the whole sound in one).
  SoundData(std::unique_ptr<Decoder> decoder, std::span<const std::uint8_t> bytes, std::size_t skip,
            std::size_t piece);
  // Plays no more than `frames`: ADPCM's last byte is padded with bits that
  // would read as a few more samples, and only the declared count tells.
  void limit(std::size_t frames) { limit_ = frames; }

  // Decodes on until `frames` frames (after the skipped ones) are there or
  // the data ends.
  void need(std::size_t frames);
  std::size_t frames() const;  // decoded so far
  bool complete() const { return rest_.empty() || !decoder_; }
  int rate() const { return pcm_.rate; }
  // Frame i as a left/right pair.
  void frame(std::size_t i, std::int16_t* out) const;

 private:
  std::unique_ptr<Decoder> decoder_;
  std::span<const std::uint8_t> rest_;
  std::size_t skip_, piece_, limit_ = kMaxFrames;
  Pcm pcm_;
};

// How a start plays its sound: from `in` to `out` (44.1 kHz frames; out 0:
// to the end), `loops` times.
struct EventRange {
  std::uint32_t in = 0, out = 0;
  std::uint32_t loops = 1;
};

class EventSource : public Source {
 public:
  EventSource(SoundData& data, EventRange range);
  int read(std::int16_t* out, int max, int& rate) override;

 private:
  std::size_t toFrames(std::uint32_t at44) const;

  SoundData* data_;
  EventRange range_;
  std::size_t pos_ = 0, in_ = 0, out_ = 0;  // out_ 0: the end
  std::uint32_t loopsLeft_;
};

}  // namespace engine::sound
