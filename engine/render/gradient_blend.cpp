#include "engine/render/gradient_blend.h"

#include <climits>

#include "engine/render/blend_simd.h"
#include "engine/render/gradient_lanes.h"
#include "engine/render/pixel.h"

namespace engine::render {

using gradient::stepsWithin;

#if defined(__SSE2__) || defined(_M_X64)
namespace {

// Blends pixels i .. of a run of n in fours; returns how many.
template <bool full, class Colors>
std::int32_t blendFours(const Colors& colors, std::int32_t i, std::int32_t n, std::uint32_t* dst, std::uint32_t cover) {
  if (n < 4) return 0;
  auto at = colors.place(i);
  const __m128i c16 = _mm_set1_epi16(short(cover));
  std::int32_t k = 0;
  for (;;) {
    __m128i* d = reinterpret_cast<__m128i*>(dst + k);
    __m128i c = colors.colors(at);
    _mm_storeu_si128(d, full ? blendOver4(_mm_loadu_si128(d), c) : blendCover4(_mm_loadu_si128(d), c, c16));
    k += 4;
    if (k + 4 > n) return k;
    if (stepsWithin(i + k))
      gradient::step(at);
    else
      at = colors.place(i + k);
  }
}

// Pixel i of the row sits at runs[0].x + i. Colours are asked for in fours
// from a run's first pixel on; the last four computed are kept, so that the
// single-pixel runs of an edge share one computation.
template <class Colors>
void blendRuns(const Colors& colors, const CoverageRun* runs, int count, std::uint32_t* row) {
  const std::int32_t x0 = runs[0].x;
  alignas(16) std::uint32_t kept[4];
  std::int32_t keptFrom = INT_MIN / 2;
  auto keep = [&](std::int32_t i) {
    _mm_store_si128(reinterpret_cast<__m128i*>(kept), colors(i));
    keptFrom = i;
  };
  for (const CoverageRun* r = runs; r < runs + count; ++r) {
    const std::int32_t i = r->x - x0, n = r->n;
    const std::uint32_t cover = r->cover;
    std::uint32_t* dst = row + r->x;
    // A lone pixel blends as blend() does, at any coverage (as the painter
    // blends such runs).
    if (n == 1) {
      if (i < keptFrom || i >= keptFrom + 4) keep(i);
      *dst = blend(*dst, kept[i - keptFrom], cover);
      continue;
    }
    std::int32_t k = cover >= 256 ? blendFours<true>(colors, i, n, dst, cover) : blendFours<false>(colors, i, n, dst, cover);
    if (k == n) continue;
    keep(i + k);
    for (; k < n; ++k) {
      std::uint32_t c = kept[i + k - keptFrom];
      dst[k] = cover >= 256 ? blendOver(dst[k], c) : blend(dst[k], c, cover);
    }
  }
}

}  // namespace

bool blendGradientRow(const Paint& paint, int y, const CoverageRun* runs, int count, std::uint32_t* row) {
  if (count <= 0) return true;
  Point at = paint.toPaint.apply({runs[0].x + 0.5f, y + 0.5f});
  return gradient::withLanes(paint, at, [&](const auto& colors) { blendRuns(colors, runs, count, row); });
}
#else
bool blendGradientRow(const Paint&, int, const CoverageRun*, int, std::uint32_t*) { return false; }
#endif

}  // namespace engine::render
