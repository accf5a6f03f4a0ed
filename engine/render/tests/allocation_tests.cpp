/*
 * Replaces the global operator new with a counting one, then checks that a rasterizer which has
 * drawn one frame draws a second, slightly shifted one without allocating.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/render/rasterizer.h"
#include "engine/render/tests/canvas.h"

// Counts every allocation of this test program.
static long allocations = 0;
void* operator new(std::size_t n) {
  ++allocations;
  // malloc(0) may return null, which would be taken for failure here, so at least one byte is
  // requested.
  if (void* p = std::malloc(n ? n : 1)) return p;
  std::abort();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine::render {
namespace {

void drawFrame(Rasterizer& r, Surface& s, const GradientRamp& ramp, float shift) {
  for (int i = 0; i < 20; ++i) {
    float x = 5 + i * 7 + shift, y = 10 + (i % 5) * 9;
    r.moveTo({x, y});
    r.quadTo({x + 40, y - 10}, {x + 30, y + 30});
    r.lineTo({x - 5, y + 25});
    Paint p = Paint::solid({200, 100, 50, 150});
    if (i % 2) {
      // Even i stay solid; of the odd ones 1, 5, 9 are linear and 3, 7, 11 radial.
      p.kind = i % 4 == 1 ? Paint::Kind::Linear : Paint::Kind::Radial;
      p.ramp = &ramp;
      p.toPaint = Matrix{0.002f, 0, 0, 0.002f, x, y}.inverse();
    }
    r.fill(s, FillRule::EvenOdd, p);
    r.moveTo({x, y});
    r.lineTo({x + 20, y + 20});
    r.stroke(s, StrokeStyle{}, p);
  }
}

TEST(Rasterizer, SteadyFramesAllocateNothing) {
  testing::Canvas c(200, 100);
  GradientStop stops[2] = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 128}}};
  GradientRamp ramp;
  buildGradientRamp(stops, 2, Interpolation::LinearRgb, {}, ramp);
  Rasterizer r;
  drawFrame(r, c.surface, ramp, 0);
  // Read only after the first frame, so the canvas, the ramp and whatever that frame had to
  // allocate are left out.
  long before = allocations;
  drawFrame(r, c.surface, ramp, 0.3f);
  EXPECT_EQ(allocations, before);
}

}  // namespace
}  // namespace engine::render
