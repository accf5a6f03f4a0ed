#include <gtest/gtest.h>

#include "engine/swf/reader.h"
#include "tools/swfwriter/movie_writer.h"

using engine::swf::Reader;

TEST(Reader, BitFieldsAcrossBytesWithSignExtension) {
  swfwriter::BitWriter w;
  w.ub(5, 3);
  w.sb(-3, 7);
  w.sb(1000, 12);
  w.sb(-65536 * 3 / 2, 20);  // -1.5 in 16.16
  w.u16(0xBEEF);
  auto b = w.take();
  Reader r(b.data(), b.size());
  EXPECT_EQ(r.ub(3), 5u);
  EXPECT_EQ(r.sb(7), -3);
  EXPECT_EQ(r.sb(12), 1000);
  EXPECT_FLOAT_EQ(r.fb(20), -1.5f);
  EXPECT_EQ(r.u16(), 0xBEEF);  // aligns first
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.atEnd());
}

TEST(Reader, ReadingPastTheEndFailsAndYieldsZeros) {
  std::uint8_t b[3] = {0xFF, 0xFF, 0xFF};
  Reader r(b, sizeof b);
  EXPECT_EQ(r.u16(), 0xFFFF);
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.ub(8), 0u);
  EXPECT_EQ(r.remaining(), 0u);

  Reader s(b, sizeof b);
  s.skip(0x7FFFFFFF);
  EXPECT_FALSE(s.ok());

  Reader t(b, sizeof b);
  Reader part = t.sub(2);
  EXPECT_TRUE(t.ok());
  EXPECT_EQ(part.remaining(), 2u);
  Reader beyond = t.sub(100);
  EXPECT_EQ(beyond.remaining(), 1u);  // capped by the data
  EXPECT_FALSE(t.ok());
}

TEST(Reader, StringWithoutTerminatorEndsAtTheData) {
  const char text[] = {'a', 'b', 0, 'c', 'd'};
  Reader r(reinterpret_cast<const std::uint8_t*>(text), sizeof text);
  EXPECT_EQ(r.string(), "ab");
  EXPECT_EQ(r.string(), "cd");
  EXPECT_TRUE(r.ok());
}

TEST(Reader, MatricesAndRectsAsTheWriterWritesThem) {
  struct Case {
    swfwriter::Matrix m;
  } cases[] = {
      {{}},
      {{2.5, 0.5, 0, 0, 100, -200}},
      {{1, 1, 0.25, -0.75, -32000, 7}},
  };
  for (const Case& c : cases) {
    swfwriter::BitWriter w;
    swfwriter::writeMatrix(w, c.m);
    swfwriter::writeRect(w, {-20, 11000, 5, 8000});
    auto b = w.take();
    Reader r(b.data(), b.size());
    engine::Matrix m = engine::swf::readMatrix(r);
    engine::swf::TwipRect rect = engine::swf::readRect(r);
    ASSERT_TRUE(r.ok());
    EXPECT_FLOAT_EQ(m.a, static_cast<float>(c.m.scaleX));
    EXPECT_FLOAT_EQ(m.d, static_cast<float>(c.m.scaleY));
    EXPECT_FLOAT_EQ(m.b, static_cast<float>(c.m.rotate0));
    EXPECT_FLOAT_EQ(m.c, static_cast<float>(c.m.rotate1));
    EXPECT_EQ(m.tx, c.m.translateX);
    EXPECT_EQ(m.ty, c.m.translateY);
    EXPECT_EQ(rect.xMin, -20);
    EXPECT_EQ(rect.xMax, 11000);
    EXPECT_EQ(rect.yMin, 5);
    EXPECT_EQ(rect.yMax, 8000);
  }
}
