#pragma once
#include <cstdint>

#include "engine/swf/reader.h"

namespace engine::swf {

// How a bitmap character's pixels are stored.
enum class BitmapCoding : std::uint8_t {
  Jpeg,       // DefineBits: the scan only, its tables in the movie's JPEGTables
  Image,      // DefineBitsJPEG2: a whole JPEG (or, from SWF 8, PNG or GIF)
  ImageAlpha, // DefineBitsJPEG3/4: the same and a zlib alpha plane for a JPEG
  Lossless,   // DefineBitsLossless: zlib, opaque colours
  Lossless2,  // DefineBitsLossless2: zlib, premultiplied colours with alpha
};

// A bitmap character as defined, its data left in the movie's bytes until
// it is first drawn.
struct BitmapDef {
  BitmapCoding coding = BitmapCoding::Jpeg;
  std::uint32_t offset = 0, length = 0;  // the image or zlib data
  std::uint32_t alphaLength = 0;         // ImageAlpha: zlib data right after the image
  // Lossless: 3 colour-mapped, 4 15-bit, 5 32-bit; its size and table.
  std::uint8_t format = 0;
  std::uint16_t width = 0, height = 0;
  std::uint16_t colors = 0;  // format 3: entries in the colour table
};

// Reads a bitmap tag's body after its character id; `base` is the body's
// offset in the movie's data. False when the body is cut short or too
// short to hold an image (so that a movie of empty bitmap tags cannot make
// its parse outgrow the file by much).
bool readBitmapTag(std::uint16_t code, Reader& body, std::uint32_t base, BitmapDef& out);

}  // namespace engine::swf
