#include "engine/render/span_blend.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/pixel.h"

namespace engine::render {
namespace {

std::uint32_t nextRandom(std::uint32_t& state) { return state = state * 1103515245 + 12345, state >> 8; }

// Solid runs must come out exactly as blend() leaves each pixel, for every
// alpha and coverage, runs of every length modulo four, and colours whose
// channels reach their alpha (the largest sums).
TEST(SpanBlend, SolidRunsMatchBlend) {
  std::uint32_t state = 7;
  std::vector<std::uint32_t> dst(40), expected(40);
  for (std::uint32_t a = 0; a < 256; ++a) {
    std::uint32_t full = a << 24 | a << 16 | a << 8 | a;
    std::uint32_t mixed = premultiply({std::uint8_t(nextRandom(state)), 255, std::uint8_t(nextRandom(state)),
                                       std::uint8_t(a)});
    for (std::uint32_t color : {full, mixed}) {
      for (std::uint32_t cover = 0; cover <= 256; ++cover) {
        for (int n : {1, 3, 4, 5, 6, 11, 36}) {
          for (std::uint32_t& d : dst) d = nextRandom(state) % 5 == 0 ? 0xFFFFFFFFu : nextRandom(state) * 2654435761u;
          expected = dst;
          for (int i = 1; i <= n; ++i) expected[std::size_t(i)] = blend(expected[std::size_t(i)], color, cover);
          blendSolid(dst.data() + 1, n, color, cover);
          ASSERT_EQ(dst, expected) << "colour " << std::hex << color << std::dec << " cover " << cover << " n " << n;
        }
      }
    }
  }
}

// Edge pixels: the same colour as blend() for every alpha and coverage,
// over destinations from black to white and random ones.
TEST(SpanBlend, PixelMatchesBlend) {
  std::uint32_t state = 11;
  for (std::uint32_t a = 0; a < 256; ++a) {
    std::uint32_t src[] = {a << 24 | a << 16 | a << 8 | a,
                           premultiply({std::uint8_t(nextRandom(state)), std::uint8_t(nextRandom(state)),
                                        std::uint8_t(nextRandom(state)), std::uint8_t(a)})};
    for (std::uint32_t s : src)
      for (std::uint32_t cover = 0; cover <= 256; ++cover)
        for (std::uint32_t d : {0u, 0xFFFFFFFFu, nextRandom(state) * 2654435761u})
          ASSERT_EQ(blendPixel(d, s, cover), blend(d, s, cover))
              << std::hex << "dst " << d << " src " << s << std::dec << " cover " << cover;
  }
}

}  // namespace
}  // namespace engine::render
