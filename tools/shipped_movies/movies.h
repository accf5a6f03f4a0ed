#pragma once
#include <cstdint>
#include <vector>

namespace shipped {

// AboutMarlowvane.SWF: the first-start movie. The name builds up letter by
// letter under a growing emblem, then the version and what the tool set is
// for; after three seconds it rests on its last picture, held ten seconds
// and stopped there by a stop action.
std::vector<std::uint8_t> aboutMovie();

// ShowMouse.qzf: the small near-invisible movie the playback window loads
// before each movie, so that the control starts every movie from nothing.
std::vector<std::uint8_t> showMouseMovie();

}  // namespace shipped
