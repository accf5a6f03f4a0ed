#include <gtest/gtest.h>

#include "platform/flash/frame_clock.h"

using platform::FrameClock;

// Ticks that come late or early still give one frame per frame time overall.
TEST(FrameClock, CountsFramesDueNotTicks) {
  FrameClock c;
  c.start(1000, 100);
  EXPECT_EQ(c.due(1050), 0);
  EXPECT_EQ(c.msUntilNext(1050), 50u);
  EXPECT_EQ(c.due(1116), 1);  // a late tick
  EXPECT_EQ(c.msUntilNext(1116), 84u);  // the next one comes sooner
  EXPECT_EQ(c.due(1190), 0);
  EXPECT_EQ(c.due(1420), 3);  // three frame times passed
  EXPECT_EQ(c.msUntilNext(1420), 80u);
}

TEST(FrameClock, LetsALongStallGoInsteadOfRacing) {
  FrameClock c;
  c.start(0, 50);
  EXPECT_EQ(c.due(10000), FrameClock::kMaxCatchUp);
  EXPECT_EQ(c.due(10020), 0);
  EXPECT_EQ(c.due(10050), 1);
}

TEST(FrameClock, NeverWaitsLessThanAMillisecond) {
  FrameClock c;
  c.start(0, 0);  // no rate: a sane default
  EXPECT_GT(c.frameMs(), 0);
  c.start(0, 10);
  c.due(9.999);
  EXPECT_GE(c.msUntilNext(9.999), 1u);
}
