#pragma once
#include <cstdint>

namespace platform {

// Paces frames at a fixed rate against a monotonic clock. Window timers fire
// late and in coarse steps; counting the frames due since the start instead
// of the ticks keeps the movie at its own rate without drifting.
class FrameClock {
 public:
  // A tick that finds more frames due than this (the window was dragged, the
  // machine was busy) plays these and lets the rest go rather than racing.
  static constexpr int kMaxCatchUp = 4;

  void start(double nowMs, double frameMs);
  // Frames to advance now, 0 to kMaxCatchUp.
  int due(double nowMs);
  // Milliseconds until the next frame is due, at least 1.
  unsigned msUntilNext(double nowMs) const;
  double frameMs() const { return frameMs_; }

 private:
  double originMs_ = 0;
  double frameMs_ = 1000.0 / 12;
  std::int64_t done_ = 0;
};

}  // namespace platform
