#pragma once
#include <string>

#include "engine/player/player.h"

namespace swfrender {

// Advances and renders `frames` frames of the movie (looping) and prints
// "frames=K ms_per_frame=X". With `floor`, also the time to blend the same
// covered pixel spans with one solid colour, the least work any renderer
// does for those frames, and the ratio to it.
int runBench(int frames, const std::string& path, int width, int height, engine::Quality quality, bool floor);

}  // namespace swfrender
