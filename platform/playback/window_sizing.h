#pragma once

namespace platform::playback {

struct Size {
  int width = 0, height = 0;  // twips
};

// The wheel rule of the playback windows: a turn toward the user (negative
// delta) grows the window by 500 twips each way while it stays more than 500
// twips inside the screen; every other turn shrinks it by 500 while it is
// larger than 700 each way. Otherwise the size stays.
Size wheelResize(Size window, int wheelDelta, Size screen);

// The smallest a playback window may be sized by hand: 200 twips each way.
Size atLeastMinimum(Size window);

}  // namespace platform::playback
