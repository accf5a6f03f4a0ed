#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <set>

#include "engine/render/pixel_effects.h"

namespace engine::render {
namespace {

std::shared_ptr<PixelStore> filled(int w, int h, std::uint32_t argb) { return PixelStore::make(w, h, true, argb); }

// A source whose every pixel is different, so a misplaced pixel shows.
std::shared_ptr<PixelStore> numbered(int w, int h) {
  auto s = filled(w, h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x + 1));
  return s;
}

int channel(std::uint32_t argb, int shift) { return static_cast<int>(argb >> shift & 0xFF); }

}  // namespace

// Each effect on one pixel: source 0xFF804020 onto target 0xFF10C0F0.
TEST(PixelEffects, ChannelOperationsWorkPerPixel) {
  ChannelTable red{}, blue{};
  for (std::uint32_t i = 0; i < 256; ++i) red[i] = i << 8, blue[i] = 255 - i;  // red to green; blue inverted
  const ChannelTable* swap[4] = {&red, nullptr, &blue, nullptr};
  struct Case {
    const char* name;
    void (*apply)(PixelStore& to, const PixelStore& from, const ChannelTable* const* tables);
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"merge half", [](PixelStore& to, const PixelStore& from, auto) {
         const int m[4] = {128, 128, 128, 128};
         mergePixels(to, from, {0, 0, 1, 1}, 0, 0, m);
       }, 0xFF488088},
      {"merge red only, multipliers clamped", [](PixelStore& to, const PixelStore& from, auto) {
         const int m[4] = {300, 0, -5, 256};
         mergePixels(to, from, {0, 0, 1, 1}, 0, 0, m);
       }, 0xFF80C0F0},
      {"copy red into blue", [](PixelStore& to, const PixelStore& from, auto) {
         copyChannel(to, from, {0, 0, 1, 1}, 0, 0, 1, 4);
       }, 0xFF10C080},
      {"copy alpha into red", [](PixelStore& to, const PixelStore& from, auto) {
         copyChannel(to, from, {0, 0, 1, 1}, 0, 0, 8, 1);
       }, 0xFFFFC0F0},
      {"copy from no channel", [](PixelStore& to, const PixelStore& from, auto) {
         copyChannel(to, from, {0, 0, 1, 1}, 0, 0, 3, 1);
       }, 0xFF10C0F0},
      {"palette: tables added, green passes", [](PixelStore& to, const PixelStore& from, const ChannelTable* const* t) {
         const ChannelTable* tables[4] = {t[0], t[1], t[2], t[3]};
         paletteMap(to, from, {0, 0, 1, 1}, 0, 0, tables);
       }, 0xFF00C0DF},  // green: red's 0x80 moved plus its own 0x40; blue: 255 - 0x20; alpha passes
  };
  for (const Case& c : cases) {
    auto from = filled(1, 1, 0xFF804020), to = filled(1, 1, 0xFF10C0F0);
    c.apply(*to, *from, swap);
    EXPECT_EQ(to->pixel32(0, 0), c.expected) << c.name << std::hex << " got " << to->pixel32(0, 0);
  }
}

// threshold: each comparison, under a mask, with and without copying the
// source where it fails; it counts what compared true.
TEST(PixelEffects, ThresholdComparesUnderItsMask) {
  struct Case {
    Comparison op;
    std::uint32_t limit, mask;
    bool copySource;
    std::int64_t hits;
    std::uint32_t second;  // what the pixel of 0xFF000002 becomes
  };
  const Case cases[] = {
      {Comparison::Less, 0xFF000002, 0xFFFFFFFF, false, 1, 0xFF0000AA},
      {Comparison::LessOrEqual, 0xFF000002, 0xFFFFFFFF, false, 2, 0xFFABCDEF},
      {Comparison::Greater, 0xFF000002, 0xFFFFFFFF, true, 1, 0xFF000002},
      {Comparison::GreaterOrEqual, 0xFF000002, 0xFFFFFFFF, false, 2, 0xFFABCDEF},
      {Comparison::Equal, 0x00000002, 0x000000FF, false, 1, 0xFFABCDEF},
      {Comparison::NotEqual, 0x00000002, 0x000000FF, true, 2, 0xFF000002},
  };
  for (const Case& c : cases) {
    auto from = numbered(3, 1), to = filled(3, 1, 0xFF0000AA);
    EXPECT_EQ(threshold(*to, *from, {0, 0, 3, 1}, 0, 0, c.op, c.limit, 0xFFABCDEF, c.mask, c.copySource), c.hits)
        << int(c.op);
    EXPECT_EQ(to->pixel32(1, 0), c.second) << int(c.op);
  }
}

// An area lands where copyPixels would put it, clipped both ways, and a
// bitmap that is its own source reads its pixels as they were.
TEST(PixelEffects, AreasLandClippedAndMayOverlapThemselves) {
  const IntRect areas[] = {{2, 1, 5, 4}, {-3, -2, 2, 3}, {4, 4, 40, 40}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}};
  for (const IntRect& area : areas)
    for (auto [dx, dy] : {std::pair{1, 1}, {-2, 3}, {INT_MAX, 0}, {INT_MIN, INT_MIN}}) {
      auto self = numbered(8, 6), other = numbered(8, 6), target = numbered(8, 6);
      const int all[4] = {256, 256, 256, 256};
      mergePixels(*self, *self, area, dx, dy, all);  // a whole merge is a copy
      mergePixels(*target, *other, area, dx, dy, all);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(self->pixel32(x, y), target->pixel32(x, y)) << x << "," << y;
      const AreaMapping m = mapArea(*target, *other, area, dx, dy);
      if (m.empty()) continue;
      EXPECT_GE(m.source.x0, 0);
      EXPECT_LE(m.source.x1, 8);
      EXPECT_GE(m.x, 0);
      EXPECT_LE(m.x + (m.source.x1 - m.source.x0), 8);
    }
}

// Steps of a dissolve, each going on from the seed the last one gave,
// take every pixel of the area once, and none outside it.
TEST(PixelEffects, DissolveTakesEveryPixelOnceAcrossSteps) {
  for (std::uint32_t seed : {0u, 1u, 12345u}) {
    auto from = numbered(9, 7), to = filled(9, 7, 0);
    const IntRect area{1, 1, 8, 6};  // 35 pixels
    int taken = 0;
    for (int step = 1; step <= 7; ++step) {
      seed = pixelDissolve(*to, *from, area, 1, 1, seed, 6, 0);
      taken = 0;
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
          const std::uint32_t p = to->pixel32(x, y);
          if (!p) continue;
          ASSERT_EQ(p, from->pixel32(x, y));
          ASSERT_TRUE(x >= 1 && x < 8 && y >= 1 && y < 6) << x << "," << y;
          ++taken;
        }
      EXPECT_EQ(taken, std::min(6 * step, 35)) << "step " << step;
    }
  }
  // From itself, the pixels take the fill colour.
  auto self = numbered(4, 4);
  pixelDissolve(*self, *self, {0, 0, 4, 4}, 0, 0, 0, 16, 0xFF00FF00);
  EXPECT_EQ(self->pixel32(3, 2), 0xFF00FF00u);
}

// Noise: values within the range on the chosen channels, the rest 0 and
// alpha opaque; the same seed, the same pixels; gray, one value for all.
TEST(PixelEffects, NoiseKeepsToItsRangeChannelsAndSeed) {
  auto a = filled(16, 16, 0), b = filled(16, 16, 0), c = filled(16, 16, 0), g = filled(16, 16, 0);
  noise(*a, 7, 10, 20, 1 | 4, false);
  noise(*b, 7, 10, 20, 1 | 4, false);
  noise(*c, 8, 10, 20, 1 | 4, false);
  noise(*g, 7, 0, 255, 7 | 8, true);
  bool differs = false, spread = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const std::uint32_t p = a->pixel32(x, y);
      ASSERT_EQ(p, b->pixel32(x, y));
      differs |= p != c->pixel32(x, y);
      EXPECT_EQ(p >> 24, 255u);
      EXPECT_EQ(channel(p, 8), 0);
      for (int shift : {16, 0}) EXPECT_TRUE(channel(p, shift) >= 10 && channel(p, shift) <= 20);
      spread |= channel(p, 16) != channel(a->pixel32(0, 0), 16);
      const std::uint32_t q = g->pixel32(x, y);
      if (q >> 24) {
        EXPECT_TRUE(channel(q, 16) == channel(q, 8) && channel(q, 8) == channel(q, 0)) << std::hex << q;
      }
    }
  EXPECT_TRUE(differs);
  EXPECT_TRUE(spread);
}

// Perlin noise changes smoothly from pixel to pixel, spans much of the
// range, follows its seed, and stitched meets itself across the edges.
TEST(PixelEffects, PerlinNoiseIsSmoothSeededAndStitches) {
  auto render = [](std::uint32_t seed, bool stitch, bool fractal) {
    auto s = filled(64, 48, 0);
    PerlinOptions o;
    o.baseX = 16, o.baseY = 12, o.octaves = 2, o.seed = seed, o.stitch = stitch, o.fractal = fractal, o.channels = 1;
    perlinNoise(*s, o);
    return s;
  };
  for (bool fractal : {true, false}) {
    auto a = render(3, true, fractal), b = render(3, true, fractal), c = render(4, true, fractal);
    int low = 255, high = 0, jump = 0, seam = 0;
    bool differs = false;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const std::uint32_t p = a->pixel32(x, y);
        ASSERT_EQ(p, b->pixel32(x, y));
        differs |= p != c->pixel32(x, y);
        EXPECT_EQ(p & 0xFF00FFFFu, 0xFF000000u);  // red only, opaque
        const int v = channel(p, 16);
        low = std::min(low, v), high = std::max(high, v);
        if (x) jump = std::max(jump, std::abs(v - channel(a->pixel32(x - 1, y), 16)));
      }
    for (int y = 0; y < 48; ++y) seam = std::max(seam, std::abs(channel(a->pixel32(0, y), 16) - channel(a->pixel32(63, y), 16)));
    EXPECT_TRUE(differs);
    EXPECT_GT(high - low, 80) << fractal;
    EXPECT_LT(jump, 40) << fractal;
    EXPECT_LE(seam, jump + 1) << fractal;  // no worse than any step inside
  }
}

// Hit tests by alpha: a bitmap against a point or rectangle of its own
// pixels, and two bitmaps placed in one space.
TEST(PixelEffects, HitTestsByAlpha) {
  auto a = filled(10, 10, 0), b = filled(4, 4, 0xFF0000FF);
  a->setPixel32(6, 6, 0x80FF0000);
  EXPECT_TRUE(alphaIn(*a, {6, 6, 7, 7}, 0x80));
  EXPECT_FALSE(alphaIn(*a, {6, 6, 7, 7}, 0x81));
  EXPECT_TRUE(alphaIn(*a, {-5, -5, 7, 7}, 1));
  EXPECT_FALSE(alphaIn(*a, {0, 0, 6, 6}, 1));
  EXPECT_FALSE(alphaIn(*a, {INT_MIN, INT_MIN, -1, -1}, 0));
  EXPECT_TRUE(bitmapsMeet(*a, 0, 0, 1, *b, 4, 4, 1));     // b covers 4..7
  EXPECT_FALSE(bitmapsMeet(*a, 0, 0, 1, *b, 7, 7, 1));    // b covers 7..10
  EXPECT_TRUE(bitmapsMeet(*a, 100, 100, 1, *b, 104, 104, 1));
  EXPECT_FALSE(bitmapsMeet(*a, 0, 0, 0x90, *b, 4, 4, 1));
  EXPECT_FALSE(bitmapsMeet(*a, INT_MIN, INT_MIN, 0, *b, INT_MAX, INT_MAX, 0));
}

// An opaque bitmap says so to the painter, which then copies its pixels
// instead of blending them: whatever is written into it must stay opaque.
TEST(PixelEffects, OpaqueBitmapsStayOpaqueWhateverIsWritten) {
  auto see = filled(6, 6, 0x00000000);  // all clear
  auto bitmap = PixelStore::make(6, 6, false, 0x00123456);
  ASSERT_TRUE(bitmap->surface().opaque);
  const IntRect all{0, 0, 6, 6};
  const int m[4] = {256, 256, 256, 256};
  ChannelTable clear{};
  const ChannelTable* tables[4] = {&clear, &clear, &clear, &clear};
  PerlinOptions o;
  o.channels = 15;
  bitmap->setPixel32(1, 1, 0x00FFFFFF);
  bitmap->fillRect({2, 2, 4, 4}, 0x10FFFFFF);
  bitmap->copyPixels(*see, all, 1, 0, nullptr, 0, 0, false);
  bitmap->colorTransform(all, ColorTransform{1, 1, 1, 1, 0, 0, 0, -255});
  bitmap->floodFill(0, 0, 0);
  mergePixels(*bitmap, *see, all, 0, 0, m);
  copyChannel(*bitmap, *see, all, 0, 0, 8, 8);
  paletteMap(*bitmap, *see, all, 0, 0, tables);
  threshold(*bitmap, *see, all, 0, 0, Comparison::Equal, 0, 0, 0xFFFFFFFF, false);
  noise(*bitmap, 3, 0, 255, 15, false);
  pixelDissolve(*bitmap, *bitmap, all, 0, 0, 0, 36, 0);
  perlinNoise(*bitmap, o);
  EXPECT_TRUE(bitmap->surface().opaque);
  EXPECT_TRUE(allOpaque(bitmap->surface()));
  EXPECT_FALSE(see->surface().opaque);
}

}  // namespace engine::render
