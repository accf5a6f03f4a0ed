#pragma once
#include <cstdint>

namespace engine::sound {

// Where a playing voice takes its samples from: a decoded event sound, or a
// stream fed block by block.
class Source {
 public:
  virtual ~Source() = default;
  // Copies up to `max` frames into `out` as left/right pairs and returns how
  // many; 0 when the sound has ended. `rate` is the rate of those frames.
  virtual int read(std::int16_t* out, int max, int& rate) = 0;
};

}  // namespace engine::sound
