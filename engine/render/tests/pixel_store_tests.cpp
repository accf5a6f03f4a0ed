#include <gtest/gtest.h>

#include <climits>

#include "engine/render/pixel_store.h"

namespace engine::render {
namespace {

// A source whose every pixel is different, so a misplaced copy shows.
std::shared_ptr<PixelStore> numbered(int w, int h) {
  auto s = PixelStore::make(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x + 1));
  return s;
}

const IntRect kRects[] = {
    {2, 1, 5, 4},        {-3, -2, 2, 3},      {4, 4, 40, 40},     {-100, -100, 100, 100},
    {5, 5, 5, 9},        {6, 2, 3, 5},        {8, 0, 12, 6},      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {INT_MAX - 1, 0, INT_MAX, 3},
};

}  // namespace

TEST(PixelStore, SizesOutsideTheLimitsMakeNothing) {
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {2881, 1}, {1, 2881}, {INT_MIN, INT_MAX}})
    EXPECT_EQ(PixelStore::make(w, h, true, 0), nullptr) << w << "x" << h;
  EXPECT_NE(PixelStore::make(2880, 1, false, 0), nullptr);
}

// Colours come back as they went in wherever premultiplication keeps
// them; an opaque bitmap drops the alpha it is given, and fully transparent
// pixels keep no colour.
TEST(PixelStore, ColoursRoundTripThroughPremultiplication) {
  struct Case {
    bool transparent;
    std::uint32_t in, out;
  };
  const Case cases[] = {
      {true, 0xFF123456, 0xFF123456}, {true, 0x80FF0000, 0x80FF0000}, {true, 0x00FFFFFF, 0x00000000},
      {true, 0x01FFFFFF, 0x01FFFFFF}, {true, 0x7F102030, 0x7F102030}, {false, 0x00123456, 0xFF123456},
      {false, 0x80ABCDEF, 0xFFABCDEF},
  };
  for (const Case& c : cases) {
    auto s = PixelStore::make(2, 2, c.transparent, 0);
    s->setPixel32(1, 1, c.in);
    EXPECT_EQ(s->pixel32(1, 1), c.out) << std::hex << c.in;
    s->fillRect({0, 0, 1, 1}, c.in);
    EXPECT_EQ(s->pixel32(0, 0), c.out) << std::hex << c.in;
  }
  auto s = PixelStore::make(1, 1, true, 0x40000000);
  s->setPixel(0, 0, 0xFF00FF);  // keeps the pixel's alpha
  EXPECT_EQ(s->pixel32(0, 0), 0x40FF00FFu);
  EXPECT_EQ(s->pixel32(-1, 0), 0u);
  EXPECT_EQ(s->pixel32(0, 1), 0u);
}

TEST(PixelStore, FillRectTouchesOnlyTheRectangleInside) {
  for (const IntRect& r : kRects) {
    auto s = PixelStore::make(10, 7, true, 0xFF000000);
    std::uint32_t before = s->version();
    s->fillRect(r, 0xFFFF0000);
    bool any = false;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 10; ++x) {
        bool in = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
        any |= in;
        ASSERT_EQ(s->pixel32(x, y), in ? 0xFFFF0000u : 0xFF000000u) << r.x0 << "," << r.y0 << " at " << x << "," << y;
      }
    EXPECT_EQ(s->version() != before, any);
  }
}

// Each destination pixel gets the source pixel at the same offset from the
// rectangle's corner when that pixel is inside both the rectangle and the
// source, and stays as it was otherwise: checked pixel by pixel against
// rectangles and destination points on every side of both bitmaps, and
// for a copy of a bitmap onto itself.
TEST(PixelStore, CopyPixelsClipsBothSides) {
  const std::pair<int, int> points[] = {{0, 0}, {3, 2}, {-4, -1}, {9, 6}, {-2, 5}, {INT_MIN, 0}, {INT_MAX, INT_MAX}};
  for (bool self : {false, true})
    for (const IntRect& r : kRects)
      for (auto [dx, dy] : points) {
        auto src = numbered(8, 6);
        auto dst = self ? src : PixelStore::make(10, 7, true, 0xFF000000);
        auto old = dst->clone();
        dst->copyPixels(*src, r, dx, dy, nullptr, 0, 0, false);
        for (int y = 0; y < dst->height(); ++y)
          for (int x = 0; x < dst->width(); ++x) {
            long long sx = static_cast<long long>(x) - dx + r.x0, sy = static_cast<long long>(y) - dy + r.y0;
            bool from = sx >= r.x0 && sx < r.x1 && sy >= r.y0 && sy < r.y1 && sx >= 0 && sy >= 0 && sx < 8 && sy < 6;
            std::uint32_t want = from ? (0xFF000000u | static_cast<std::uint32_t>(sy * 16 + sx + 1))
                                      : old->pixel32(x, y);
            ASSERT_EQ(dst->pixel32(x, y), want)
                << (self ? "self " : "") << r.x0 << "," << r.y0 << "," << r.x1 << "," << r.y1 << " to " << dx << ","
                << dy << " at " << x << "," << y;
          }
      }
}

// Merging blends the copy over what is there; an alpha bitmap scales the
// copy by its own alpha, none where it does not reach; on an opaque
// destination the copy blends in even unmerged.
TEST(PixelStore, CopyPixelsMergesAndMasks) {
  auto src = PixelStore::make(2, 1, true, 0x80FF0000);
  auto dst = PixelStore::make(2, 1, true, 0xFF0000FF);
  dst->copyPixels(*src, {0, 0, 2, 1}, 0, 0, nullptr, 0, 0, true);
  EXPECT_EQ(dst->pixel32(0, 0), 0xFF80007Fu);

  auto mask = PixelStore::make(1, 1, true, 0x80000000);
  auto full = PixelStore::make(2, 1, true, 0xFFFFFFFF);
  auto out = PixelStore::make(2, 1, true, 0);
  out->copyPixels(*full, {0, 0, 2, 1}, 0, 0, mask.get(), 0, 0, false);
  EXPECT_EQ(out->pixel32(0, 0), 0x80FFFFFFu);
  EXPECT_EQ(out->pixel32(1, 0), 0u);

  auto opaque = PixelStore::make(1, 1, false, 0xFFFFFFFF);
  opaque->copyPixels(*src, {0, 0, 1, 1}, 0, 0, nullptr, 0, 0, false);
  EXPECT_EQ(opaque->pixel32(0, 0), 0xFFFF7F7Fu);
}

TEST(PixelStore, DisposeFreesAndIgnoresLaterChanges) {
  auto s = PixelStore::make(50, 50, true, 0xFFFFFFFF);
  auto copy = s->clone();
  s->dispose();
  EXPECT_TRUE(s->disposed());
  EXPECT_EQ(s->surface().pixels, nullptr);
  s->setPixel32(0, 0, 0xFFFFFFFF);
  s->fillRect({0, 0, 10, 10}, 0xFFFFFFFF);
  s->copyPixels(*copy, {0, 0, 50, 50}, 0, 0, nullptr, 0, 0, false);
  copy->copyPixels(*s, {0, 0, 50, 50}, 0, 0, nullptr, 0, 0, false);
  EXPECT_EQ(s->pixel32(0, 0), 0u);
  EXPECT_EQ(s->clone(), nullptr);
  EXPECT_EQ(copy->pixel32(49, 49), 0xFFFFFFFFu);
}

}  // namespace engine::render

namespace engine::render {

// A colour transform works on plain colours inside the area only, and an
// opaque bitmap keeps its alpha whatever the transform does to it.
TEST(PixelStore, ColorTransformChangesOnlyTheAreaInside) {
  const ColorTransform cx{0.5f, 1, 2, 0, 10, 0, 0, 0};
  auto s = PixelStore::make(3, 1, true, 0xFF402010);
  s->colorTransform({1, -5, 9, 1}, cx);
  EXPECT_EQ(s->pixel32(0, 0), 0xFF402010u);
  EXPECT_EQ(s->pixel32(1, 0), 0u);  // alpha times 0: nothing left
  EXPECT_EQ(s->pixel32(2, 0), 0u);
  auto opaque = PixelStore::make(1, 1, false, 0x402010);
  opaque->colorTransform({0, 0, 1, 1}, cx);
  EXPECT_EQ(opaque->pixel32(0, 0), 0xFF2A2020u);
}

// A flood fill spreads along rows and columns through the start pixel's
// colour only: a wall of another colour stops it, corners do not join.
TEST(PixelStore, FloodFillStaysInsideItsRegion) {
  const char* picture[] = {
      "..#..",
      "..#..",
      "###..",
      "...#.",
  };
  auto s = PixelStore::make(5, 4, true, 0xFFFFFFFF);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      if (picture[y][x] == '#') s->setPixel32(x, y, 0xFF000000);
  s->floodFill(4, 0, 0xFFFF0000);
  const char* want[] = {
      "..#RR",
      "..#RR",
      "###RR",
      "...#R",
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      std::uint32_t p = want[y][x] == 'R' ? 0xFFFF0000u : want[y][x] == '#' ? 0xFF000000u : 0xFFFFFFFFu;
      EXPECT_EQ(s->pixel32(x, y), p) << x << "," << y;
    }
  s->floodFill(-1, 0, 0);
  s->floodFill(0, 4, 0);
  EXPECT_EQ(s->pixel32(0, 0), 0xFFFFFFFFu);
}

}  // namespace engine::render
