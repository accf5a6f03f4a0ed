#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/filter_blur.h"
#include "engine/render/filter_color.h"
#include "engine/render/filters.h"

namespace {

using engine::render::Surface;

constexpr std::uint32_t kRed = 0xFFFF0000u, kBlack = 0xFF000000u;

struct Image {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w * h), 0) {}
  void fill(int x0, int y0, int x1, int y1, std::uint32_t p) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) at(x, y) = p;
  }
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  Surface surface() { return {pixels.data(), width, height, width}; }
};

// Alpha along a row of opaque white 4 pixels wide (x 6 to 9), blurred
// across only: the values are the box's weights summed by hand.
TEST(Blur, BoxOfSizeAndPassesAcrossASquare) {
  struct Case {
    float size;
    int passes;
    int expected[16];
  } cases[] = {
      {2, 1, {0, 0, 0, 0, 0, 64, 191, 255, 255, 191, 64, 0, 0, 0, 0, 0}},        // 1 2 1 over 4
      {2, 2, {0, 0, 0, 0, 16, 80, 175, 239, 239, 175, 80, 16, 0, 0, 0, 0}},      // twice
      {4, 1, {0, 0, 0, 0, 32, 96, 159, 223, 223, 159, 96, 32, 0, 0, 0, 0}},      // 1 2 2 2 1 over 8
      {3, 1, {0, 0, 0, 0, 0, 85, 170, 255, 255, 170, 85, 0, 0, 0, 0, 0}},        // three whole taps
      {1, 3, {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0}},          // a pixel: no blur
      {6, 0, {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0}},          // no passes
  };
  std::vector<std::uint32_t> line;
  for (const Case& c : cases) {
    Image im(16, 1);
    im.fill(6, 0, 10, 1, 0xFFFFFFFFu);
    engine::render::blurPixels(im.pixels.data(), 16, 1, 16, c.size, 0, c.passes, line);
    for (int x = 0; x < 16; ++x) {
      auto a = static_cast<std::uint32_t>(c.expected[x]);
      EXPECT_EQ(im.at(x, 0), a * 0x01010101u) << "size " << c.size << " passes " << c.passes << " x " << x;
    }
    EXPECT_EQ(engine::render::blurReach(c.size, c.passes), c.passes > 0 ? static_cast<int>(std::ceil(c.size / 2 - 0.5f)) * c.passes : 0);
  }
}

// Both ways: the corner of a square takes the product of the two profiles.
TEST(Blur, SeparableAndClampedToFlashLimits) {
  Image im(16, 16);
  im.fill(6, 6, 10, 10, 0xFFFFFFFFu);
  std::vector<std::uint32_t> line;
  engine::render::blurPixels(im.pixels.data(), 16, 16, 16, 2, 2, 1, line);
  EXPECT_EQ(im.at(6, 6) >> 24, 143u);  // 191 then 191 again
  EXPECT_EQ(im.at(5, 5) >> 24, 16u);   // 64 then a quarter of it
  EXPECT_EQ(im.at(7, 7) >> 24, 255u);
  // Passes past 15 and sizes past 255 count as those.
  EXPECT_EQ(engine::render::blurReach(1000, 40), engine::render::blurReach(255, 15));
}

// Colour pixels blur channel by channel as a plane of the same values
// does, whatever the box and passes: each channel a different picture.
TEST(Blur, ChannelsBlurAsPlanes) {
  const int w = 37, h = 23;
  std::vector<std::uint8_t> planes[4];
  for (int c = 0; c < 4; ++c) {
    planes[c].resize(w * h);
    for (int i = 0; i < w * h; ++i) planes[c][std::size_t(i)] = std::uint8_t((i * (c * 2 + 3) + c * 77) % 7 == 0 ? 255 : (i * 13 + c) % 256);
  }
  std::vector<std::uint32_t> line;
  for (float size : {1.5f, 2.f, 3.3f, 9.f, 40.f, 255.f})
    for (int passes : {1, 3}) {
      std::vector<std::uint32_t> pixels(w * h);
      for (int i = 0; i < w * h; ++i)
        for (int c = 0; c < 4; ++c) pixels[std::size_t(i)] |= std::uint32_t(planes[c][std::size_t(i)]) << (8 * c);
      engine::render::blurPixels(pixels.data(), w, h, w, size, size * 0.7f, passes, line);
      for (int c = 0; c < 4; ++c) {
        std::vector<std::uint8_t> plane = planes[c];
        engine::render::blurPlane(plane.data(), w, h, size, size * 0.7f, passes, line);
        for (int i = 0; i < w * h; ++i)
          ASSERT_EQ(pixels[std::size_t(i)] >> (8 * c) & 255, plane[std::size_t(i)]) << "size " << size << " passes " << passes << " channel " << c << " at " << i;
      }
    }
}

engine::Filter shadow(float angle, float distance) {
  engine::Filter f;
  f.kind = engine::FilterKind::DropShadow;
  f.color = {0, 0, 0, 255};
  f.blurX = f.blurY = 0;
  f.angle = angle;
  f.distance = distance;
  return f;
}

// A red square at 4..8 with a hard black shadow: where the shadow falls,
// and what knockout, hiding the object and inner shadows leave.
TEST(DropShadow, PlacedByAngleAndDistanceAndItsVariants) {
  constexpr float kPi = 3.14159265f;
  struct Case {
    const char* name;
    engine::Filter filter;
    int x, y;                 // a pixel to look at
    std::uint32_t expected;
  };
  auto with = [](engine::Filter f, auto change) {
    change(f);
    return f;
  };
  Case cases[] = {
      {"right", shadow(0, 5), 10, 5, kBlack},
      {"right, the object over it", shadow(0, 5), 7, 5, kRed},
      {"down", shadow(kPi / 2, 5), 5, 10, kBlack},
      {"left", shadow(kPi, 5), 1, 5, kBlack},
      {"down right", shadow(kPi / 4, 7.07f), 10, 10, kBlack},
      {"not where it is not cast", shadow(0, 5), 5, 10, 0},
      {"at twice the view's scale", shadow(0, 2.5f), 10, 5, kBlack},  // with scale 2 below
      {"knockout: the object is cut out", with(shadow(0, 2), [](auto& f) { f.knockout = true; }), 7, 5, 0},
      {"knockout: the shadow stays", with(shadow(0, 2), [](auto& f) { f.knockout = true; }), 9, 5, kBlack},
      {"hidden object", with(shadow(0, 5), [](auto& f) { f.compositeSource = false; }), 5, 5, 0},
      {"hidden object, shadow shown", with(shadow(0, 2), [](auto& f) { f.compositeSource = false; }), 7, 5, kBlack},
      {"inner: dark on the side away from the light", with(shadow(0, 2), [](auto& f) { f.inner = true; }), 4, 5, kBlack},
      {"inner: lit side untouched", with(shadow(0, 2), [](auto& f) { f.inner = true; }), 7, 5, kRed},
      {"inner: nothing outside", with(shadow(0, 2), [](auto& f) { f.inner = true; }), 9, 5, 0},
      {"half strength colour", with(shadow(0, 5), [](auto& f) { f.color.a = 128; }), 10, 5, 0x80000000u},
      {"strength scales the amount", with(shadow(0, 5), [](auto& f) { f.color.a = 128; f.strength = 0.5f; }), 10, 5, 0x40000000u},
  };
  for (const Case& c : cases) {
    Image im(20, 20);
    im.fill(4, 4, 8, 8, kRed);
    Surface s = im.surface();
    engine::render::FilterScratch scratch;
    float scale = std::string(c.name).find("twice") != std::string::npos ? 2.0f : 1.0f;
    engine::render::applyFilters(s, 0, 0, {4, 4, 8, 8}, std::span(&c.filter, 1), scale, scratch);
    EXPECT_EQ(im.at(c.x, c.y), c.expected) << c.name;
  }
}

// A red square at 4..8 with a hard bevel lit from the left: the highlight
// on the edge toward the light, the shadow on the edge away from it,
// inside the object, outside it, or on both sides of the edge.
TEST(Bevel, LitTowardTheLightDarkAwayAndItsSides) {
  constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
  struct Case {
    const char* name;
    bool inner, onTop, knockout;
    int x;  // on row 5
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"inner: lit edge", true, false, false, 4, kWhite},
      {"inner: dark edge", true, false, false, 7, kBlack},
      {"inner: the middle untouched", true, false, false, 5, kRed},
      {"inner: nothing outside", true, false, false, 3, 0},
      {"outer: lit outside", false, false, false, 3, kWhite},
      {"outer: dark outside", false, false, false, 8, kBlack},
      {"outer: the object over it", false, false, false, 4, kRed},
      {"both sides: outside", false, true, false, 3, kWhite},
      {"both sides: inside", false, true, false, 7, kBlack},
      {"knockout: the object cut out", true, false, true, 5, 0},
      {"knockout: the edge stays", true, false, true, 4, kWhite},
  };
  for (const Case& c : cases) {
    engine::Filter f;
    f.kind = engine::FilterKind::Bevel;
    f.color = {0, 0, 0, 255};
    f.highlight = {255, 255, 255, 255};
    f.distance = 1;
    f.inner = c.inner, f.onTop = c.onTop, f.knockout = c.knockout;
    Image im(20, 20);
    im.fill(4, 4, 8, 8, kRed);
    Surface s = im.surface();
    engine::render::FilterScratch scratch;
    engine::render::applyFilters(s, 0, 0, {4, 4, 8, 8}, std::span(&f, 1), 1, scratch);
    EXPECT_EQ(im.at(c.x, 5), c.expected) << c.name;
  }
}

// A glow blurs: its edge fades by the box's weights.
TEST(Glow, FadesOutFromTheEdge) {
  engine::Filter glow;
  glow.kind = engine::FilterKind::Glow;
  glow.color = {0, 255, 0, 255};
  glow.blurX = glow.blurY = 2;
  Image im(20, 20);
  im.fill(4, 4, 12, 12, kRed);
  Surface s = im.surface();
  engine::render::FilterScratch scratch;
  engine::render::applyFilters(s, 0, 0, {4, 4, 12, 12}, std::span(&glow, 1), 1, scratch);
  EXPECT_EQ(im.at(3, 8), 0x40004000u);  // a quarter of the square's alpha spreads one pixel out, premultiplied
  EXPECT_EQ(im.at(2, 8), 0u);
  EXPECT_EQ(im.at(4, 8), kRed);  // the object stays over its glow
}

TEST(ColorMatrix, WorksOnUnpremultipliedColour) {
  std::vector<float> m = {0.5f, 0, 0, 0, 10,  // r = r / 2 + 10
                          0,    0, 1, 0, 0,   // g = b
                          0,    1, 0, 0, 0,   // b = g
                          0,    0, 0, 0.5f, 0};
  Image im(3, 1);
  im.at(0, 0) = 0xFFC86432u;  // r 200, g 100, b 50, opaque
  im.at(1, 0) = 0x80400000u;  // r 64 premultiplied by half: 127.5 unpremultiplied
  Surface s = im.surface();
  engine::render::applyColorMatrix(s, {0, 0, 3, 1}, m);
  // r 110, g 50, b 100 at alpha 128, premultiplied again.
  EXPECT_EQ(im.at(0, 0), 0x80371932u);
  EXPECT_EQ(im.at(1, 0) >> 24, 64u);
  EXPECT_EQ(im.at(2, 0), 0u);

  // An offset on alpha makes clear pixels opaque, within the area only.
  std::vector<float> opaque(20, 0);
  opaque[4] = 255;
  opaque[19] = 255;
  Image clear(3, 1);
  Surface c = clear.surface();
  engine::render::applyColorMatrix(c, {0, 0, 2, 1}, opaque);
  EXPECT_EQ(clear.at(0, 0), kRed);
  EXPECT_EQ(clear.at(2, 0), 0u);
}

}  // namespace
