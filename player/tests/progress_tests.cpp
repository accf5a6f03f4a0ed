/*
 * Checks the arithmetic behind the progress bar without any window: from frame to knob, line,
 * colour and percentage, from a mouse position back to a frame, and from two clock times to an
 * elapsed text. Positions are in twips, and the played length runs from 150 to 2150.
 */
#include <gtest/gtest.h>

#include "player/progress.h"

namespace marlowvane {
namespace {

// The fraction is frame / (total - 1), since frames count from 0. The played length is 150 + 2000
// times that, and the knob lies 150 further: frame 1 of 4 gives 816.67, rounded to 817, and 967.
// Texts are padded to five characters.
TEST(Progress, KnobLineAndTextsAtTheEnds) {
  struct Case {
    int frame, total;
    int knobLeft, played;
    const char* percent;
  } cases[] = {
      {0, 10, 300, 150, "0%   "},
      {9, 10, 2300, 2150, "100% "},
      {0, 2, 300, 150, "0%   "},     // a one-frame movie, counted as two
      {1, 9, 550, 400, "12.5%"},     // 1/8 exactly
      {1, 4, 967, 817, "33.3%"},
      {5, 11, 1300, 1150, "50%  "},
  };
  for (const Case& c : cases) {
    ProgressView v = progressAt(c.frame, c.total);
    EXPECT_EQ(c.knobLeft, v.knobLeft) << c.frame << "/" << c.total;
    EXPECT_EQ(c.played, v.played) << c.frame << "/" << c.total;
    EXPECT_EQ(c.percent, v.percent) << c.frame << "/" << c.total;
  }
  // Pale yellow at the start shading to pink at the end.
  EXPECT_EQ(platform::forms::rgb(255, 238, 100), progressAt(0, 10).playedColor);
  EXPECT_EQ(platform::forms::rgb(255, 16, 100), progressAt(9, 10).playedColor);
}

// Sixteenths are exact in binary, so these values really lie on the half and test the tie rule,
// not a representation error.
TEST(Progress, PercentRoundsHalvesToEven) {
  EXPECT_EQ("6.2% ", percentText(1.0 / 16));   // 62.5 tenths, down to even
  EXPECT_EQ("18.8%", percentText(3.0 / 16));   // 187.5 tenths, up to even
  EXPECT_EQ("99.9%", percentText(0.999));
}

// Both ends of the range belong to it. The frame is x / 2000 * total - 1, rounded: x = 1000 with
// 20 frames gives 10 - 1 = 9.
TEST(Progress, SeekRangeAndFrames) {
  EXPECT_FALSE(inSeekRange(100));
  EXPECT_FALSE(inSeekRange(149.9));
  EXPECT_TRUE(inSeekRange(150));
  EXPECT_TRUE(inSeekRange(2150));
  EXPECT_FALSE(inSeekRange(2151));
  EXPECT_EQ(20, seekFrame(2150, 20));  // 1.075 x 20 - 1 = 20.5, halves to even
  EXPECT_EQ(22, seekFrame(2150, 21));  // 21.575
  EXPECT_EQ(9, seekFrame(1000, 20));
  EXPECT_EQ(0, seekFrame(150, 10));    // -0.25
}

// A time of day carries no date, so an end earlier than the start counts as the next day: 23:59:50
// to 00:00:10 is 20 seconds.
TEST(Progress, ElapsedTime) {
  struct Case {
    ClockTime start, now;
    const char* text;
  } cases[] = {
      {{10, 0, 50}, {10, 1, 5}, "00:00:15"},
      {{10, 0, 50}, {11, 0, 49}, "00:59:59"},
      {{10, 0, 0}, {10, 0, 0}, "00:00:00"},
      {{9, 59, 59}, {12, 3, 7}, "02:03:08"},
      {{23, 59, 50}, {0, 0, 10}, "00:00:20"},  // on past midnight
      {{22, 30, 0}, {1, 15, 30}, "02:45:30"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, elapsedText(c.start, c.now));
}

}  // namespace
}  // namespace marlowvane
