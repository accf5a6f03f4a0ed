#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace swfrender {

// The mixed sound of the movie's first `frames` frames, the timeline
// advanced at the movie's rate, as a 44.1 kHz 16-bit stereo WAV file.
bool renderAudio(const std::vector<std::uint8_t>& movie, int frames, std::vector<std::uint8_t>& wav,
                 std::string& error);

// A WAV file of interleaved stereo samples.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples, int rate);

}  // namespace swfrender
