/*
 * Decodes an event sound into one growing buffer that several voices can read. SoundData decodes
 * forward on demand; each EventSource keeps its own position and loop count, asks need() for the
 * frames it is about to read and copies them out as stereo pairs. An EventSource only points at
 * its SoundData, which must outlive it.
 */
#include "engine/sound/event_sound.h"

#include <algorithm>

namespace engine::sound {
SoundData::SoundData(std::unique_ptr<Decoder> decoder, std::span<const std::uint8_t> bytes, std::size_t skip,
                     std::size_t piece)
    : decoder_(std::move(decoder)), rest_(bytes), skip_(skip), piece_(piece) {
  // Decodes the first piece now, because rate() must be right before an EventSource converts its
  // range.
  need(1);
}

void SoundData::need(std::size_t frames) {
  frames = std::min(frames, kMaxFrames);
  while (decoder_ && !rest_.empty() && this->frames() < frames) {
    std::size_t n = piece_ ? std::min(rest_.size(), piece_) : rest_.size();
    decoder_->decode(rest_.first(n), pcm_);
    rest_ = rest_.subspan(n);
  }
}

std::size_t SoundData::frames() const {
  std::size_t n = pcm_.frames();
  return std::min(n > skip_ ? n - skip_ : 0, limit_);
}

void SoundData::frame(std::size_t i, std::int16_t* out) const {
  std::size_t at = (i + skip_) * static_cast<std::size_t>(pcm_.channels);
  out[0] = pcm_.samples[at];
  out[1] = pcm_.channels > 1 ? pcm_.samples[at + 1] : out[0];
}

EventSource::EventSource(SoundData& data, EventRange range)
    : data_(&data), range_(range), loopsLeft_(std::max<std::uint32_t>(range.loops, 1)) {
  in_ = toFrames(range_.in);
  out_ = range_.out ? toFrames(range_.out) : 0;
  pos_ = in_;
}

std::size_t EventSource::toFrames(std::uint32_t at44) const {
  int rate = data_->rate();
  // 5512 stands for 5512.5 Hz: position 88200 is frame 11025, where the formula below would give
  // 11024.
  if (rate == 5512) return at44 / 8;
  return static_cast<std::size_t>(static_cast<std::uint64_t>(at44) * static_cast<std::uint64_t>(rate) / 44100);
}

int EventSource::read(std::int16_t* out, int max, int& rate) {
  rate = data_->rate();
  int n = 0;
  while (n < max) {
    data_->need(pos_ + static_cast<std::size_t>(max - n));
    std::size_t end = data_->frames();
    if (out_ && out_ < end) end = out_;
    // need() has already decoded past pos_ if it could, so this is the real end, not decoding that
    // lags behind.
    if (pos_ >= end) {
      // A loop that would play nothing ends the sound instead of spinning.
      if (loopsLeft_ <= 1 || in_ >= end) {
        loopsLeft_ = 0;
        break;
      }
      --loopsLeft_;
      pos_ = in_;
      continue;
    }
    for (; pos_ < end && n < max; ++pos_, ++n) data_->frame(pos_, out + 2 * n);
  }
  return n;
}

}  // namespace engine::sound
