#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/sound/pcm.h"
#include "engine/sound/source.h"

namespace engine::sound {

// Hands a stream its blocks, one timeline frame after another.
class StreamFeeder {
 public:
  virtual ~StreamFeeder() = default;
  // The samples of the next frame's block into `out` (emptied first) and
  // that frame's number; false when the stream has no more.
  virtual bool next(Pcm& out, std::uint32_t& frame) = 0;
};

// A stream sound: reads its blocks ahead of the timeline as the mixer needs
// them, and remembers when each block's sound is heard, so the timeline can
// be kept in step with what the listener hears.
class StreamSource : public Source {
 public:
  // `firstFrame`: the frame whose block the feeder gives first.
  StreamSource(std::unique_ptr<StreamFeeder> feeder, std::uint32_t firstFrame)
      : feeder_(std::move(feeder)), firstFrame_(firstFrame), lastFrame_(firstFrame) {}
  int read(std::int16_t* out, int max, int& rate) override;

  // The frame whose block is heard `at` output frames after the stream
  // started; false when the stream had ended by then.
  bool frameAt(std::uint64_t at, std::uint32_t& frame) const;
  // Whether the timeline's `frame` lies within what this stream has read
  // or reads next, so that running it needs no restart.
  bool covers(std::uint32_t frame) const;

 private:
  struct Mark {
    double start = 0;  // output frames from the stream's start
    std::uint32_t frame = 0;
  };
  bool nextBlock();

  std::unique_ptr<StreamFeeder> feeder_;
  Pcm block_;
  std::size_t at_ = 0;  // next frame of block_
  double heardEnd_ = 0;  // output frames up to the end of the blocks read
  bool ended_ = false, started_ = false;
  std::uint32_t firstFrame_ = 0, lastFrame_ = 0;
  // Recent blocks, oldest overwritten: enough for the host's buffers.
  std::array<Mark, 128> marks_{};
  std::size_t markCount_ = 0;
};

}  // namespace engine::sound
