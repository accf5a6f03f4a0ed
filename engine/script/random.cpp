/*
 * Draws 32-bit pseudo-random words from a block of 624: reseeding fills the block and marks it
 * used up, so the next draw reworks it whole, and later draws read and scramble one word until it
 * runs out.
 */
#include "engine/script/random.h"

namespace engine::script {

void RandomSource::reseed(std::uint32_t seed) {
  state_[0] = seed;
  for (std::uint32_t i = 1; i < state_.size(); ++i)
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
  index_ = state_.size();
}

std::uint32_t RandomSource::next() {
  constexpr std::size_t n = 624, m = 397;
  if (index_ >= n) {
    for (std::size_t k = 0; k < n; ++k) {
      std::uint32_t y = (state_[k] & 0x80000000u) | (state_[(k + 1) % n] & 0x7fffffffu);
      state_[k] = state_[(k + m) % n] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    index_ = 0;
  }
  std::uint32_t y = state_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  return y;
}

double RandomSource::unit() {
  std::uint64_t low = next();
  // Separate statements fix which draw is the low word; within one expression the order of the two
  // calls would be unspecified.
  std::uint64_t high = next();
  return static_cast<double>((high << 32) | low) / 18446744073709551616.0;
}

}  // namespace engine::script
