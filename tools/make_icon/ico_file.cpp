/*
 * Serialises square pictures into one icon file in memory. The layout is a 6-byte header, a
 * 16-byte directory entry for each picture, then the bitmaps in the same order. The bitmaps are
 * built before the directory is written, since an entry must state the length and position of its
 * bitmap. All numbers go out little-endian.
 */
#include "tools/make_icon/ico_file.h"

namespace make_icon {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Rows of the 1-bit mask are padded to 32 bits.
std::uint32_t maskRowBytes(int size) { return static_cast<std::uint32_t>((size + 31) / 32 * 4); }

// Expects size * size pixels in img.pixels. Little-endian output of b | g << 8 | r << 16 | a << 24
// gives the byte order B, G, R, A.
std::vector<std::uint8_t> iconImage(const Image& img) {
  std::vector<std::uint8_t> out;
  const std::uint32_t n = static_cast<std::uint32_t>(img.size);
  put32(out, 40);      // BITMAPINFOHEADER
  put32(out, n);
  put32(out, n * 2);   // colour bitmap and mask, one above the other
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);       // uncompressed
  put32(out, n * n * 4 + maskRowBytes(img.size) * n);
  for (int i = 0; i < 4; ++i) put32(out, 0);
  // Bitmaps run bottom-up.
  for (int y = img.size - 1; y >= 0; --y)
    for (int x = 0; x < img.size; ++x) put32(out, img.pixels[static_cast<std::size_t>(y) * n + x]);
  // The mask marks the fully transparent pixels, for systems that ignore alpha.
  for (int y = img.size - 1; y >= 0; --y) {
    // Starts from zeros, so the padding bits stay clear: 48 pixels need 6 bytes but take 8.
    std::vector<std::uint8_t> row(maskRowBytes(img.size), 0);
    for (int x = 0; x < img.size; ++x)
      if ((img.pixels[static_cast<std::size_t>(y) * n + x] >> 24) == 0)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> icoFile(const std::vector<Image>& images) {
  std::vector<std::uint8_t> out;
  put16(out, 0);
  put16(out, 1);  // an icon
  put16(out, static_cast<std::uint32_t>(images.size()));
  std::vector<std::vector<std::uint8_t>> bodies;
  for (const Image& img : images) bodies.push_back(iconImage(img));
  // The first bitmap follows the whole directory. Three pictures put it at 6 + 48 = 54; a 16-pixel
  // one takes 40 + 1024 + 64 = 1128 bytes, so the next starts at 1182.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    int s = images[i].size;
    // One byte cannot hold 256, which the format writes as 0.
    out.push_back(static_cast<std::uint8_t>(s >= 256 ? 0 : s));
    out.push_back(static_cast<std::uint8_t>(s >= 256 ? 0 : s));
    out.push_back(0);  // not a palette image
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, static_cast<std::uint32_t>(bodies[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(bodies[i].size());
  }
  for (const auto& b : bodies) out.insert(out.end(), b.begin(), b.end());
  return out;
}

}  // namespace make_icon
