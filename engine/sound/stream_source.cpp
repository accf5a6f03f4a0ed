/*
 * Pulls blocks from the feeder as reading needs them and hands their frames out as left/right
 * pairs. Each block pulled leaves a mark joining its timeline frame to the output position where
 * its sound starts. Lookups by output position search those marks, so they know only blocks
 * already pulled.
 */
#include "engine/sound/stream_source.h"

#include "engine/sound/format.h"

namespace engine::sound {

bool StreamSource::nextBlock() {
  std::uint32_t frame = 0;
  // Blocks without samples (an MP3 stream's first ones) still mark time.
  for (int tries = 0; tries < 1 << 16; ++tries) {
    block_.samples.clear();
    if (ended_ || !feeder_->next(block_, frame)) {
      ended_ = true;
      return false;
    }
    if (!started_) firstFrame_ = frame;
    started_ = true;
    lastFrame_ = frame;
    // Stored before heardEnd_ grows, so the mark holds the block's start; the 129th mark
    // overwrites slot 0.
    marks_[markCount_++ % marks_.size()] = {heardEnd_, frame};
    at_ = 0;
    // 5512 is a rounded figure: dividing by it would let the marks drift over a long stream.
    double rate = block_.rate == 5512 ? kOutputRate / 8.0 : block_.rate;
    if (rate > 0) heardEnd_ += static_cast<double>(block_.frames()) * kOutputRate / rate;
    if (block_.frames() > 0) return true;
  }
  ended_ = true;
  return false;
}

int StreamSource::read(std::int16_t* out, int max, int& rate) {
  int n = 0;
  while (n < max) {
    if (at_ >= block_.frames() && !nextBlock()) break;
    rate = block_.rate;
    // A block is read to its end before the next one may change the rate.
    const int ch = block_.channels;
    for (; at_ < block_.frames() && n < max; ++at_, ++n) {
      out[2 * n] = block_.samples[at_ * static_cast<std::size_t>(ch)];
      out[2 * n + 1] = block_.samples[at_ * static_cast<std::size_t>(ch) + (ch > 1 ? 1 : 0)];
    }
    // Stops short of `max` at a block's end, since one `rate` must describe all the frames
    // returned.
    if (n > 0 && at_ >= block_.frames()) break;
  }
  return n;
}

bool StreamSource::frameAt(std::uint64_t at, std::uint32_t& frame) const {
  if (markCount_ == 0) {
    frame = firstFrame_;
    return !ended_;
  }
  if (ended_ && static_cast<double>(at) >= heardEnd_) return false;
  std::size_t oldest = markCount_ > marks_.size() ? markCount_ - marks_.size() : 0;
  frame = marks_[oldest % marks_.size()].frame;
  for (std::size_t i = oldest; i < markCount_; ++i) {
    const Mark& m = marks_[i % marks_.size()];
    // A block without samples shares its start with the next one; the later mark wins.
    if (m.start > static_cast<double>(at)) break;
    frame = m.frame;
  }
  return true;
}

bool StreamSource::covers(std::uint32_t frame) const {
  return frame >= firstFrame_ && frame <= lastFrame_ + 1;
}

}  // namespace engine::sound
