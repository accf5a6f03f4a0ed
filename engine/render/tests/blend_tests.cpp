#include <gtest/gtest.h>

#include <vector>

#include "engine/render/blend.h"
#include "engine/render/pixel.h"
#include "engine/render/rasterizer.h"
#include "engine/render/span_blend.h"
#include "engine/render/span_painter.h"
#include "engine/render/tests/canvas.h"

namespace engine::render {
namespace {

// Source-over keeps an opaque destination opaque, whatever the source's
// alpha and coverage: the truncating arithmetic may lose one step, but the
// two shares must never carry out of a channel (a source of alpha 41 at
// coverage 112 once turned white into a fully transparent pixel).
TEST(Blend, OpaqueDestinationStaysOpaqueAtEveryAlphaAndCoverage) {
  for (std::uint32_t a = 0; a < 256; ++a) {
    std::uint32_t src = a << 24 | a << 16 | a / 2 << 8 | a / 3;
    for (std::uint32_t cover = 0; cover <= 256; ++cover) {
      ASSERT_GE(blend(0xFFFFFFFFu, src, cover) >> 24, 254u) << "alpha " << a << " cover " << cover;
      std::uint32_t row[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
      blendSolid(row, 3, src, cover);
      ASSERT_GE(row[1] >> 24, 254u) << "alpha " << a << " cover " << cover;
    }
  }
}

// The same through a fill, where translucent paint pixels are blended four
// at a time.
TEST(Blend, PaintedRowsOverAnOpaqueBackgroundStayOpaque) {
  const int w = 256;
  std::vector<std::uint32_t> texels(w);
  for (int i = 0; i < w; ++i) texels[std::size_t(i)] = Paint::solid({255, 128, 0, std::uint8_t(i)}).color;
  Surface bitmap{texels.data(), w, 1, w};
  Paint p;
  p.kind = Paint::Kind::Bitmap;
  p.bitmap = &bitmap;
  p.smooth = false;
  p.repeat = true;
  for (float part : {0.125f, 0.4375f, 0.5f, 0.8125f}) {
    testing::Canvas c(w, 1);
    std::fill(c.pixels.begin(), c.pixels.end(), 0xFFFFFFFFu);
    Rasterizer r;
    testing::rect(r, 0, 0, w, part);
    r.fill(c.surface, FillRule::NonZero, p);
    for (int x = 0; x < w; ++x) ASSERT_GE(c.at(x, 0) >> 24, 254u) << "x " << x << " part " << part;
  }
}

// A layer composites the same four pixels at a time as one at a time,
// for every pair of alphas in the normal modes (premultiplied pixels of
// varied colour), the clear source included.
TEST(Blend, LayersCompositeAlikeInFoursAndOneByOne) {
  const int w = 256;
  std::vector<std::uint32_t> layer(w * 256), under(w * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < w; ++x) {
      layer[std::size_t(y * w + x)] = premultiply({std::uint8_t(x * 7), std::uint8_t(y * 3), std::uint8_t(x ^ y), std::uint8_t(x)});
      under[std::size_t(y * w + x)] = premultiply({std::uint8_t(y * 5), std::uint8_t(x), std::uint8_t(x + y), std::uint8_t(y)});
    }
  const Surface source{layer.data(), w, 256, w};
  for (BlendMode mode : {BlendMode::Normal, BlendMode::Layer}) {
    std::vector<std::uint32_t> fours = under, ones = under;
    Surface a{fours.data(), w, 256, w}, b{ones.data(), w, 256, w};
    blendLayer(source, a, {0, 0, w, 256}, mode);
    for (int x = 0; x < w; ++x) blendLayer(source, b, {x, 0, x + 1, 256}, mode);
    for (std::size_t i = 0; i < fours.size(); ++i)
      ASSERT_EQ(fours[i], ones[i]) << "mode " << int(mode) << " pixel " << i % w << "," << i / w;
  }
}

}  // namespace
}  // namespace engine::render
