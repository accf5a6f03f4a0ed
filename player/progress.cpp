#include "player/progress.h"

#include <cmath>
#include <cstdio>

namespace marlowvane {

// nearbyint rounds in the current mode, which is to nearest with halves to even.
std::int32_t roundHalfEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

forms::Color playedColor(double d) { return forms::rgb(255, 255 - roundHalfEven(d / 9), 100); }

std::string percentText(double fraction) {
  std::int32_t tenths = roundHalfEven(fraction * 1000);
  char text[32];
  if (tenths % 10 == 0)
    std::snprintf(text, sizeof text, "%d%%", tenths / 10);
  else
    std::snprintf(text, sizeof text, "%d.%d%%", tenths / 10, std::abs(tenths % 10));
  std::string s = text;
  while (s.size() < 5) s += ' ';
  return s;
}

ProgressView progressAt(std::int32_t frame, std::int32_t total) {
  double c = static_cast<double>(frame) / (total - 1);
  double left = c * kKnobTravel + kBarLeft;
  ProgressView v;
  v.knobLeft = roundHalfEven(left);
  v.played = roundHalfEven(left - kBarLeft + kKnobWidth / 2.0);
  v.playedColor = playedColor(v.played);
  v.percent = percentText(c);
  return v;
}

bool inSeekRange(double x) {
  // Both bounds in single precision, as the bar's mouse events give them.
  float lo = kKnobWidth / 2.0f, hi = kBarWidth - kKnobWidth / 2.0f;
  return static_cast<float>(x) >= lo && static_cast<float>(x) <= hi;
}

std::int32_t seekFrame(double x, std::int32_t total) {
  return roundHalfEven(x / kKnobTravel * total - 1);
}

std::string elapsedText(ClockTime start, ClockTime now) {
  int h = now.hour - start.hour, m = now.minute - start.minute, s = now.second - start.second;
  if (s < 0) {
    s += 60;
    m -= 1;
  }
  if (m < 0) {
    m += 60;
    h -= 1;
  }
  if (h < 0) h += 24;  // the clock passed midnight since the movie opened
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  return text;
}

}  // namespace marlowvane
