/*
 * Checks how image tags enter a parsed movie: each test writes a small movie with swfwriter,
 * parses it and looks the images up by id. The first follows ids to their bitmap records, the
 * second counts what thousands of tiny tags leave behind.
 */
#include <gtest/gtest.h>

#include "engine/swf/movie.h"
#include "tools/swfwriter/bitmap_writer.h"

using namespace engine::swf;

TEST(BitmapTags, JoinTheDictionaryWithTheirDataInPlace) {
  swfwriter::MovieWriter w;
  const std::vector<std::uint8_t> image(20, 0xAB), alpha(9, 7);
  swfwriter::jpegTables(w, {0xFF, 0xD8, 0xFF, 0xD9});
  std::uint16_t bits = swfwriter::defineBits(w, image);
  std::uint16_t jpeg4 = swfwriter::defineImageAlpha(w, image, alpha, true, 256);
  // Six equal pixels for a 3 by 2 image, so the palette needs a single colour.
  std::uint16_t lossless =
      swfwriter::defineLossless(w, swfwriter::LosslessFormat::Palette, true, 3, 2, std::vector<swfwriter::Rgba>(6));
  w.showFrame();
  ParseResult r = parseMovie(w.bytes());
  ASSERT_TRUE(r.movie);
  const Movie& m = *r.movie;
  EXPECT_EQ(m.jpegTablesLength, 4u);
  for (std::uint16_t id : {bits, jpeg4, lossless}) {
    ASSERT_NE(m.find(id), nullptr) << id;
    EXPECT_EQ(m.find(id)->kind, CharacterKind::Bitmap);
  }
  const BitmapDef& j = m.bitmaps[m.find(jpeg4)->index];
  EXPECT_EQ(j.coding, BitmapCoding::ImageAlpha);
  EXPECT_EQ(j.length, image.size());  // the deblocking field is not part of it
  // The offset counts into the movie's own data, where the image bytes still lie.
  EXPECT_EQ(m.data[j.offset], 0xAB);
  // The alpha is kept as stored, so its length is the compressed one, not 9.
  EXPECT_EQ(j.alphaLength, swfwriter::zlibCompressed(alpha).size());
  const BitmapDef& l = m.bitmaps[m.find(lossless)->index];
  EXPECT_EQ(l.coding, BitmapCoding::Lossless2);
  EXPECT_EQ(l.format, 3);
  EXPECT_EQ(l.colors, 1);
  EXPECT_EQ(l.width, 3);
  EXPECT_EQ(l.height, 2);
}

// Bodies too short to hold an image define nothing, so that a file of
// empty bitmap tags cannot make its parse outgrow the file.
TEST(BitmapTags, EmptyBodiesDefineNothingAndThePartStaysSmall) {
  swfwriter::MovieWriter w;
  for (std::uint16_t id = 1; id <= 2000; ++id) {
    swfwriter::BitWriter b;
    b.u16(id);
    if (id % 2) b.bytes(std::vector<std::uint8_t>(8, 0));  // the smallest image kept
    // Ids 1 to 4 pair both tag codes with both a filled and an empty body, and the pattern
    // repeats.
    w.tag(id % 4 < 2 ? swfwriter::tag::DefineBitsJPEG2 : swfwriter::tag::DefineBits, b.take());
  }
  w.showFrame();
  std::vector<std::uint8_t> file = w.bytes();
  ParseResult r = parseMovie(file);
  ASSERT_TRUE(r.movie);
  // The odd ids.
  EXPECT_EQ(r.movie->bitmaps.size(), 1000u);
  EXPECT_EQ(r.movie->find(2), nullptr);
  EXPECT_LE(r.movie->bytes(), 4 * file.size());
}
