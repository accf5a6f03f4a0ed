#pragma once
#include <cstdint>
#include <vector>

namespace engine::fuzz {

// Small movies made with our writer that reach what the corpus rarely
// does: morph shapes of both versions, with every kind of fill and line,
// changing ratio, as masks and inside sprites; every kind of filter. The
// fuzzer starts from them.
std::vector<std::vector<std::uint8_t>> seedMovies();
// The same for the bitmap tags, whose payloads random bytes seldom make.
std::vector<std::vector<std::uint8_t>> bitmapSeedMovies();
// Scripts that make and show BitmapData with hostile arguments.
std::vector<std::vector<std::uint8_t>> scriptBitmapSeedMovies();

}  // namespace engine::fuzz
