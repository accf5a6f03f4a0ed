#include <gtest/gtest.h>

#include <algorithm>

#include "platform/flash/gdi_fonts.h"

// Device glyphs from the system's fonts, on the engine's em of 1024 units:
// an 'H' stands on the baseline (y 0, up is negative) about 0.7 em tall.
TEST(GdiFonts, OutlinesOnTheEnginesEm) {
  platform::GdiFonts fonts;
  engine::swf::GlyphOutline h;
  float advance = 0;
  ASSERT_TRUE(fonts.glyph("_sans", false, false, 'H', h, advance));
  ASSERT_FALSE(h.empty());
  EXPECT_TRUE(h.nonZero);
  EXPECT_EQ(h.verbs[0], engine::swf::GlyphOutline::Move);
  float top = 0, bottom = -1e9f;
  for (const engine::Point& p : h.points) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  EXPECT_NEAR(top, -730, 80);
  EXPECT_NEAR(bottom, 0, 10);
  EXPECT_GT(advance, 500);
  EXPECT_LT(advance, 900);
  float ascent = 0, descent = 0;
  ASSERT_TRUE(fonts.metrics("_sans", false, false, ascent, descent));
  EXPECT_GT(ascent, 700);
  EXPECT_GT(descent, 100);
  engine::swf::GlyphOutline space;
  ASSERT_TRUE(fonts.glyph("_sans", false, false, ' ', space, advance));
  EXPECT_TRUE(space.empty());
  EXPECT_GT(advance, 0);
}
