/*
 * Checks the bytes MovieWriter produces: the fixed offsets of the file header, the compressed form
 * against the plain one, and the records appendNoteTrailer puts behind a finished movie.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "tools/swfwriter/movie_writer.h"

using namespace swfwriter;

// The 550 x 400 stage takes 15-bit fields: a 9-byte rectangle, so the rate
// sits at offsets 17-18 and the frame count at 19-20.
TEST(MovieWriter, HeaderLayout) {
  MovieWriter::Header h;
  // 12.5 frames a second with 8 fraction bits, stored low byte first: 0x80, then 0x0C.
  h.rate = 0x0C80;
  MovieWriter m(h);
  m.backgroundColor({0x11, 0x22, 0x33});
  m.showFrame();
  m.showFrame();
  auto b = m.bytes();
  ASSERT_GE(b.size(), 26u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 3), "FWS");
  EXPECT_EQ(b[3], 6);
  EXPECT_EQ(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24, static_cast<int>(b.size()));
  // The top five bits give the field width; 5 + 4 * 15 = 65 bits round up to the 9 bytes.
  EXPECT_EQ(b[8] >> 3, 15);
  EXPECT_EQ(b[17], 0x80);
  EXPECT_EQ(b[18], 0x0C);
  EXPECT_EQ(b[19] | b[20] << 8, 2);
  // The header ends at 21 and a two-byte tag header follows, so the colour starts at 23.
  EXPECT_EQ(b[23], 0x11);
  EXPECT_EQ(b[24], 0x22);
  EXPECT_EQ(b[25], 0x33);
  EXPECT_EQ(b[b.size() - 2], 0);  // End tag
  EXPECT_EQ(b[b.size() - 1], 0);
}

TEST(MovieWriter, CompressedMovieInflatesToThePlainOne) {
  MovieWriter m;
  m.place(m.defineRectangle({0, 2000, 0, 1000}, {255, 0, 0}), 1);
  m.showFrame();
  auto plain = m.bytes(false);
  auto packed = m.bytes(true);
  EXPECT_EQ(std::string(packed.begin(), packed.begin() + 3), "CWS");
  // The first 8 bytes stay uncompressed in both forms.
  std::vector<std::uint8_t> out(plain.size() - 8);
  uLongf size = static_cast<uLongf>(out.size());
  ASSERT_EQ(uncompress(out.data(), &size, packed.data() + 8, static_cast<uLong>(packed.size() - 8)), Z_OK);
  EXPECT_EQ(std::vector<std::uint8_t>(plain.begin() + 8, plain.end()), out);
  // The version and the length agree too, as the length is that of the plain movie.
  EXPECT_EQ(std::vector<std::uint8_t>(plain.begin() + 3, plain.begin() + 8),
            std::vector<std::uint8_t>(packed.begin() + 3, packed.begin() + 8));
}

TEST(MovieWriter, NoteTrailerRecords) {
  std::vector<std::uint8_t> movie = MovieWriter().bytes();
  size_t t = movie.size();
  appendNoteTrailer(movie, {{'V', "1.5"}, {'A', "A"}});
  std::string tail(movie.begin() + static_cast<long>(t), movie.end());
  // Each record is a letter, a four-byte length with the low byte first, and the text. The literal
  // is split because \0 followed by 1 would be read as one octal escape, and the count of 18 keeps
  // the zero bytes.
  EXPECT_EQ(tail, std::string("QZV\x03\0\0\0" "1.5A\x01\0\0\0A\0\0", 18));
}
