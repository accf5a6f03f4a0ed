/*
 * Turns elapsed time into whole frames counted from one origin, so a late tick doesn't shift later
 * frames.
 */
#include "platform/flash/frame_clock.h"

#include <cmath>

namespace platform {

void FrameClock::start(double nowMs, double frameMs) {
  originMs_ = nowMs;
  frameMs_ = frameMs > 0 ? frameMs : 1000.0 / 12;
  done_ = 0;
}

int FrameClock::due(double nowMs) {
  auto target = static_cast<std::int64_t>(std::floor((nowMs - originMs_) / frameMs_));
  std::int64_t n = target - done_;
  if (n <= 0) return 0;
  done_ = target;
  return n > kMaxCatchUp ? kMaxCatchUp : static_cast<int>(n);
}

unsigned FrameClock::msUntilNext(double nowMs) const {
  // At 12 fps with two frames done, the third is due at 250 ms; asked at 170, this gives 80.
  double wait = originMs_ + static_cast<double>(done_ + 1) * frameMs_ - nowMs;
  return wait < 1 ? 1u : static_cast<unsigned>(std::ceil(wait));
}

}  // namespace platform
