#include "engine/render/over_table.h"

#include <gtest/gtest.h>

#include "engine/render/pixel.h"

#if ENGINE_RENDER_OVER_TABLE
namespace engine::render {
namespace {

// Every entry of a ramp with every alpha, over every destination channel
// value: exactly blendOver(). Even entries have their channels at the
// alpha (the largest sums a lane must hold), odd ones random below it; the
// four lanes take different entries, so that each pixel's share is its own.
TEST(OverTable, BlendsAsBlendOver) {
  std::uint32_t state = 5, ramp[256];
  auto next = [&] { return state = state * 1103515245 + 12345, state >> 8; };
  for (std::uint32_t a = 0; a < 256; ++a) {
    auto ch = [&] { return std::uint8_t(a % 2 == 0 ? 255 : next() % 256); };
    ramp[a] = premultiply({ch(), ch(), ch(), std::uint8_t(a)});
  }
  OverTable table;
  fillOverTable(ramp, table);
  for (std::uint32_t e = 0; e < 256; ++e) {
    const std::uint32_t index[4] = {e, 255 - e, (e * 7) & 255, (e + 128) & 255};
    for (std::uint32_t v = 0; v < 256; ++v) {
      const std::uint32_t d[4] = {v * 0x01010101u, (255 - v) * 0x01010101u, next() * 2654435761u,
                                  v << 24 | (next() & 0xFFFFFF)};
      alignas(16) std::uint32_t out[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(out),
                      overTable4(table, index, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d))));
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(out[k], blendOver(d[k], ramp[index[k]])) << std::hex << "dst " << d[k] << " src " << ramp[index[k]];
    }
  }
}

}  // namespace
}  // namespace engine::render
#endif
