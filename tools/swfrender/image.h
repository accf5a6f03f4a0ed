#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace swfrender {

// A plain RGBA image, 8 bits per channel, not premultiplied.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

std::vector<std::uint8_t> encodePng(const Image& image);
// 8-bit grey, grey+alpha, RGB, RGBA or palette PNGs, not interlaced; false
// with a message otherwise.
bool decodePng(const std::vector<std::uint8_t>& png, Image& out, std::string& error);

}  // namespace swfrender
