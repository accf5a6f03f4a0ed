#pragma once
#include <array>
#include <cstdint>

namespace engine::script {

// Mersenne Twister (MT19937): the generator behind random() and
// Math.random(), so that a seeded run draws the same numbers every time.
class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed = 0) { reseed(seed); }
  void reseed(std::uint32_t seed);
  std::uint32_t next();
  // In [0, 1) from two draws: the second is the high word.
  double unit();

 private:
  std::array<std::uint32_t, 624> state_{};
  std::size_t index_ = 624;
};

}  // namespace engine::script
