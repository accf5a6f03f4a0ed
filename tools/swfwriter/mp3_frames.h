#pragma once
#include <cstdint>
#include <vector>

namespace swfwriter {

// MP3 frames made without an encoder, for tests where none is at hand (the
// Windows tests): MPEG-1 layer III, 44.1 kHz mono, 128 kbit/s, each
// granule holding one spectral line (`line` of 576, 38.3 Hz wide) at a
// fixed level. Any decoder must sound a steady tone near
// (line + 0.5) * 44100 / 1152 Hz from them.
std::vector<std::uint8_t> mp3ToneFrames(int frames, int line = 10, int globalGain = 200);

}  // namespace swfwriter
