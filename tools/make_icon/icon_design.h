#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace make_icon {

// One square picture: straight (not premultiplied) BGRA, top row first,
// pixel = b | g << 8 | r << 16 | a << 24.
struct Image {
  int size = 0;
  std::vector<std::uint32_t> pixels;
};

// The movie-file icon drawn at `size` pixels from its vector design: a red
// rounded tile with a white "f" swash, anti-aliased, transparent outside.
Image drawMovieIcon(int size);

}  // namespace make_icon
