/*
 * Computes new window sizes in twips for the wheel and for sizing by hand, without touching a
 * window.
 */
#include "platform/playback/window_sizing.h"

namespace platform::playback {

Size wheelResize(Size w, int wheelDelta, Size screen) {
  constexpr int kStep = 500;
  if (wheelDelta < 0 && w.width < screen.width - kStep && w.height < screen.height - kStep)
    return {w.width + kStep, w.height + kStep};
  // Also reached by a turn toward the user near the screen's size. The smallest result is 701 -
  // 500 = 201.
  if (w.width > 700 && w.height > 700) return {w.width - kStep, w.height - kStep};
  return w;
}

Size atLeastMinimum(Size w) {
  constexpr int kMinimum = 200;
  return {w.width < kMinimum ? kMinimum : w.width, w.height < kMinimum ? kMinimum : w.height};
}

}  // namespace platform::playback
