#pragma once
#include <cstddef>
#include <cstdint>

namespace engine::fuzz {

// Everything a hostile movie can reach: load, draw, play, jump back, zoom.
void exerciseMovie(const std::uint8_t* data, std::size_t size);

}  // namespace engine::fuzz
