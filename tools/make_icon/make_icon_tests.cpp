#include <gtest/gtest.h>

#include "tools/make_icon/ico_file.h"

using namespace make_icon;

namespace {
std::uint32_t u16(const std::vector<std::uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u32(const std::vector<std::uint8_t>& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }
std::uint32_t alpha(const Image& img, int x, int y) { return img.pixels[y * img.size + x] >> 24; }
std::uint32_t red(const Image& img, int x, int y) { return img.pixels[y * img.size + x] >> 16 & 255; }
}  // namespace

TEST(MovieIcon, ATransparentCornerARedTileAndAWhiteSwashAtEverySize) {
  for (int size : {16, 32, 48}) {
    Image img = drawMovieIcon(size);
    ASSERT_EQ(img.pixels.size(), static_cast<size_t>(size * size));
    EXPECT_EQ(alpha(img, 0, 0), 0u) << size;
    EXPECT_EQ(alpha(img, size - 1, size - 1), 0u) << size;
    // Inside the tile, below the sheen and off the swash: opaque red, straight alpha.
    int x = size * 8 / 48, y = size * 40 / 48;
    EXPECT_EQ(alpha(img, x, y), 255u) << size;
    EXPECT_NEAR(static_cast<int>(red(img, x, y)), 206, 3) << size;
    EXPECT_LT(img.pixels[y * size + x] & 255, 80u) << size;
    // On the stem of the swash: white.
    EXPECT_EQ(img.pixels[(size * 28 / 48) * size + size * 21 / 48] & 0xFFFFFF, 0xFFFFFFu) << size;
  }
}

TEST(IcoFile, DirectoryEntriesPointAtBitmapsWithTheirMasks) {
  std::vector<Image> images;
  for (int size : {16, 32, 48}) images.push_back(drawMovieIcon(size));
  std::vector<std::uint8_t> ico = icoFile(images);
  ASSERT_GE(ico.size(), 6u + 3 * 16);
  EXPECT_EQ(u16(ico, 0), 0u);
  EXPECT_EQ(u16(ico, 2), 1u);
  EXPECT_EQ(u16(ico, 4), 3u);
  size_t expectedOffset = 6 + 3 * 16;
  for (int i = 0; i < 3; ++i) {
    const Image& img = images[i];
    size_t e = 6 + 16 * i;
    std::uint32_t n = static_cast<std::uint32_t>(img.size);
    EXPECT_EQ(ico[e], n);
    EXPECT_EQ(ico[e + 1], n);
    EXPECT_EQ(u16(ico, e + 6), 32u);
    std::uint32_t bytes = u32(ico, e + 8), offset = u32(ico, e + 12);
    std::uint32_t maskRow = (n + 31) / 32 * 4;
    EXPECT_EQ(bytes, 40 + n * n * 4 + maskRow * n);
    EXPECT_EQ(offset, expectedOffset);
    expectedOffset += bytes;
    ASSERT_LE(offset + bytes, ico.size());
    EXPECT_EQ(u32(ico, offset + 4), n);
    EXPECT_EQ(u32(ico, offset + 8), 2 * n);
    // The first stored row is the bottom one; its first pixel is a transparent
    // corner, set in the mask, and the mask's row is clear where the tile is opaque.
    std::uint32_t firstPixel = u32(ico, offset + 40);
    EXPECT_EQ(firstPixel, img.pixels[(n - 1) * n]);
    size_t mask = offset + 40 + n * n * 4;
    size_t middleRow = mask + maskRow * (n / 2);
    EXPECT_TRUE(ico[mask] & 0x80);
    EXPECT_FALSE(ico[middleRow + n / 16] & (0x80 >> (n / 2 % 8)));
  }
  EXPECT_EQ(expectedOffset, ico.size());
}
