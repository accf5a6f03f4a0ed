#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace engine::render
