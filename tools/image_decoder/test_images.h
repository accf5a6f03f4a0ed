#pragma once
#include <cstdint>
#include <vector>

// Image files made at test time with libjpeg, libpng and giflib, for fixtures whose
// every byte comes from code. Pixels are straight RGBA, rows top-down.
namespace test_images {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Quality 100 without chroma subsampling: flat 8x8 blocks come back within
// a level or two.
std::vector<std::uint8_t> jpeg(const Pixels& p);
// The same image as DefineBits stores it: the tables alone (SOI, DQT, DHT,
// EOI), and the image without them.
void jpegTablesAndImage(const Pixels& p, std::vector<std::uint8_t>& tables, std::vector<std::uint8_t>& image);
std::vector<std::uint8_t> png(const Pixels& p);
// Up to 255 colours; pixels of alpha 0 become the transparent index.
std::vector<std::uint8_t> gif(const Pixels& p);

}  // namespace test_images
