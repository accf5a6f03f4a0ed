#pragma once
#include <cstdint>
#include <vector>

#include "tools/swfwriter/movie_writer.h"

namespace swfwriter {

namespace tag {
enum : std::uint16_t {
  DefineBits = 6, JPEGTables = 8, DefineBitsLossless = 20, DefineBitsJPEG2 = 21,
  DefineBitsJPEG3 = 35, DefineBitsLossless2 = 36, DefineBitsJPEG4 = 90,
};
}

// How a lossless bitmap stores its pixels: a colour table of up to 256
// entries and an index a pixel, 15 bits a pixel (no alpha), or 32.
enum class LosslessFormat : std::uint8_t { Palette = 3, Rgb15 = 4, Rgb32 = 5 };

// Each defines a bitmap character and returns its id. Pixels are straight
// alpha, rows top-down; withAlpha writes DefineBitsLossless2, whose colours
// the writer premultiplies as Flash stores them.
std::uint16_t defineLossless(MovieWriter& m, LosslessFormat format, bool withAlpha, int width, int height,
                             const std::vector<Rgba>& pixels);
// DefineBitsJPEG2: a whole JPEG, PNG or GIF file's bytes.
std::uint16_t defineImage(MovieWriter& m, const std::vector<std::uint8_t>& image);
// DefineBitsJPEG3, or DefineBitsJPEG4 with a deblocking value: a JPEG and
// one alpha byte a pixel (zlib-compressed here).
std::uint16_t defineImageAlpha(MovieWriter& m, const std::vector<std::uint8_t>& jpeg,
                               const std::vector<std::uint8_t>& alpha, bool jpeg4 = false,
                               std::uint16_t deblocking = 0);
// JPEGTables and DefineBits: the tables once, each image without them.
void jpegTables(MovieWriter& m, const std::vector<std::uint8_t>& tables);
std::uint16_t defineBits(MovieWriter& m, const std::vector<std::uint8_t>& image);

// zlib's compression of the bytes.
std::vector<std::uint8_t> zlibCompressed(const std::vector<std::uint8_t>& bytes);

}  // namespace swfwriter
