#pragma once
#include <cstdint>
#include <string>

#include "platform/forms/units.h"

// The arithmetic of the panel's progress bar, frame texts and elapsed time,
// kept apart from the controls so that each rule can be checked on its own.
namespace marlowvane {

namespace forms = platform::forms;

// Rounds to the nearest integer, halves to even.
std::int32_t roundHalfEven(double v);

// The bar: 2300 twips from x 300, a knob 300 wide whose left moves over 2000.
constexpr int kBarLeft = 300, kBarWidth = 2300, kKnobWidth = 300, kKnobTravel = 2000;

struct ProgressView {
  int knobLeft = 0;       // twips in the panel
  int played = 0;         // the knob's centre from the bar's left edge
  forms::Color playedColor = 0;
  std::string percent;    // "12.5%", padded with blanks to 5 characters
};

// The display for 0-based frame `frame` of a movie of `total` frames (at least 2).
ProgressView progressAt(std::int32_t frame, std::int32_t total);

// The percentage text of a fraction 0..1: one decimal at most, halves to
// even, the shortest decimal, "%" and blanks up to 5 characters.
std::string percentText(double fraction);

// The played line's colour for a knob centre d twips from the bar's left.
forms::Color playedColor(double d);

// Where a press x twips from the bar's left edge may seek: 150 to 2150.
bool inSeekRange(double x);
// The frame asked for by a press x twips from the bar's left edge.
std::int32_t seekFrame(double x, std::int32_t total);

struct ClockTime {
  int hour = 0, minute = 0, second = 0;
};

// "hh:mm:ss" from `start` to `now` on the local clock; a time past midnight
// counts on from the day before.
std::string elapsedText(ClockTime start, ClockTime now);

}  // namespace marlowvane
