#pragma once
#include <cstdint>
#include <string>

namespace birchlantern {

// The window caption at each tick of the title animation: the capital letter
// runs along the word in a cycle of 13 steps (the 13th raises none). Moves
// index on and returns the caption to show.
std::string nextTitle(std::int32_t& index);

}  // namespace birchlantern
