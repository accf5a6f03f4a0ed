/*
 * Checks Reader's bit, byte and string reads, and readMatrix and readRect, on data packed by
 * swfwriter or laid out by hand where the end of the data matters. A read returns no error itself:
 * one that runs past the end yields zero and shows in ok(), so the tests read first and then ask
 * ok().
 */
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
  // The fields so far take 3 + 7 + 12 + 20 = 42 bits, which leaves six bits of the sixth byte as
  // padding; this value starts at the seventh.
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
  // One byte is left and four are wanted: the result is 0, not a partial value, and the leftover
  // byte is not given out by later reads either.
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.ub(8), 0u);
  EXPECT_EQ(r.remaining(), 0u);

  Reader s(b, sizeof b);
  s.skip(0x7FFFFFFF);
  EXPECT_FALSE(s.ok());

  Reader t(b, sizeof b);
  // Takes two of the three bytes out of t, so one is left for the next sub.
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
  // Running out of data ends a string without failing, unlike the numeric reads.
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
    // The fractions in these cases are multiples of 1/4, exact in 16.16 and in float.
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

// A place tag's matrix ends its data, often within its last eight bytes,
// and some tags are shorter than eight bytes: read where the data ends as
// anywhere else, and one cut short fails as a field-by-field read does
// (what it yields then is the fields read before the end, zeros after).
TEST(Reader, MatricesWhereTheDataEnds) {
  const swfwriter::Matrix matrices[] = {{}, {1, 1, 0, 0, 3, -2}, {2.5, 0.5, 0, 0, 100, -200},
                                        {1, 1, 0.25, -0.75, -32000, 7}, {-1.5, 0.001, 7.25, -3, 1 << 20, -(1 << 20)}};
  for (const swfwriter::Matrix& c : matrices)
    for (std::size_t before : {0, 1, 6, 13})
      for (std::size_t after : {0, 1, 7, 20}) {
        swfwriter::BitWriter w;
        for (std::size_t i = 0; i < before; ++i) w.u8(0xA5);
        swfwriter::writeMatrix(w, c);
        const std::size_t end = w.data().size();
        for (std::size_t i = 0; i < after; ++i) w.u8(0x5A);
        auto b = w.take();
        Reader r(b.data(), b.size());
        r.skip(before);
        engine::Matrix m = engine::swf::readMatrix(r);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.pos(), end) << before << " " << after;
        // 0.001 is 65.536 steps of 1/65536 and cannot be stored exactly, so one step of rounding
        // is allowed.
        const float step = 1 / 65536.0f;  // 16.16
        EXPECT_NEAR(m.a, c.scaleX, step);
        EXPECT_NEAR(m.d, c.scaleY, step);
        EXPECT_NEAR(m.b, c.rotate0, step);
        EXPECT_NEAR(m.c, c.rotate1, step);
        EXPECT_EQ(m.tx, c.translateX);
        EXPECT_EQ(m.ty, c.translateY);
        // A matrix of one byte would have nothing left to compare after the cut.
        if (after > 0 || end - before < 2) continue;
        // Cut short by a byte: fails; the fields before the cut as they were.
        Reader cut(b.data(), end - 1);
        cut.skip(before);
        engine::Matrix short_ = engine::swf::readMatrix(cut);
        EXPECT_FALSE(cut.ok());
        EXPECT_EQ(short_.a, m.a);
        // The y translation is the last field, so the lost byte always hits it.
        EXPECT_EQ(short_.ty, 0.0f);
      }
}
