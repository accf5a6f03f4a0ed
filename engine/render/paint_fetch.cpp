#include "engine/render/paint_fetch.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "engine/render/gradient_lanes.h"
#include "engine/render/paint_bitmap.h"
#include "engine/render/pixel.h"

namespace engine::render {

namespace {

// Ramp positions go through 16.16 fixed point, 1.0 = the whole ramp. The
// loops below are plain arithmetic over arrays so that compilers vectorize
// them: positions first, then ramp indices, then the lookup.
constexpr float kOne = 65536;
constexpr float kFarPosition = 1 << 29;  // keeps the fixed point in range

void toWrapped(Spread spread, const float* t, int n, std::int32_t* out) {
  for (int i = 0; i < n; ++i) {
    std::int32_t v = std::int32_t(clampFinite(t[i] * kOne, -kFarPosition, kFarPosition));
    if (spread == Spread::Repeat) {
      v &= 0xFFFF;
    } else {
      v &= 0x1FFFF;
      v = v > 0x10000 ? 0x20000 - v : v;
    }
    out[i] = (v * 255 + 0x8000) >> 16;
  }
}

// Positions are computed a chunk at a time into small stack buffers.
constexpr int kChunk = 256;

void lookUp(const GradientRamp& ramp, Spread spread, const float* __restrict t, int n,
            std::uint32_t* __restrict out) {
  std::int32_t index[kChunk];
  if (spread == Spread::Pad) {
    for (int i = 0; i < n; ++i) index[i] = std::int32_t(clampFinite(t[i] * 255 + 0.5f, 0, 255.5f));
  } else {
    toWrapped(spread, t, n, index);
  }
  for (int i = 0; i < n; ++i) out[i] = ramp.colors[index[i]];
}

#if ENGINE_RENDER_GRADIENT_LANES
static_assert(lanes::kChunk == kChunk && lanes::kOne == kOne && lanes::kFarPosition == kFarPosition,
              "the lanes and the loops below take the same chunks and fixed point");

// The same positions and indices as the loops below, four pixels at a time
// (so the same colours), without their arrays and remainder loops; the
// last group's colours go out whole (out has room past n). (Rows through a
// mask or into a layer only: the painter's other rows keep their gradient
// set up, with step tables.)
int fetchGradient4(const Paint& p, Point at, int n, std::uint32_t* out) {
  lanes::withGradient(p, [&](const auto& g) {
    lanes::forGroups(g, g.row(at), 0, n, [&](int i, __m128i index) { lanes::store4(g.ramp, index, out + i); });
  });
  return std::max(n, 0);
}
#else
int fetchGradient4(const Paint&, Point, int, std::uint32_t*) { return 0; }
#endif

// Pixels [from, n) of the span.
void fetchLinear(const Paint& p, Point at, int from, int n, std::uint32_t* out) {
  // The gradient square's x runs from -16384 (ratio 0) to 16384 (ratio 255).
  float t[kChunk];
  float t0 = (at.x + 16384) / 32768, dt = p.toPaint.a / 32768;
  for (int done = from & ~(kChunk - 1); done < n; done += kChunk) {
    int m = std::min(kChunk, n - done), start = std::max(0, from - done);
    float base = t0 + dt * done;
    for (int i = start; i < m; ++i) t[i] = base + dt * i;
    lookUp(*p.ramp, p.spread, t + start, m - start, out + done + start);
  }
}

void fetchRadial(const Paint& p, Point at, int from, int n, std::uint32_t* out) {
  float t[kChunk];
  float x0 = at.x / 16384, y0 = at.y / 16384, dx = p.toPaint.a / 16384, dy = p.toPaint.b / 16384;
  // A focal gradient's position t puts the pixel on the circle of radius t
  // centred at focus * (1 - t); t = 1 is the rim.
  float f = clampFinite(p.focal, -0.998f, 0.998f), k = 1 / (1 - f * f);
  for (int done = from & ~(kChunk - 1); done < n; done += kChunk) {
    int m = std::min(kChunk, n - done), start = std::max(0, from - done);
    float bx = x0 + dx * done, by = y0 + dy * done;
    if (f == 0) {
      for (int i = start; i < m; ++i) {
        float x = bx + dx * i, y = by + dy * i;
        t[i] = std::sqrt(x * x + y * y);
      }
    } else {
      for (int i = start; i < m; ++i) {
        float ux = bx + dx * i - f, y = by + dy * i, fu = f * ux, uu = ux * ux + y * y;
        t[i] = (fu + std::sqrt(fu * fu + (1 - f * f) * uu)) * k;
      }
    }
    lookUp(*p.ramp, p.spread, t + start, m - start, out + done + start);
  }
}

}  // namespace

void fetchSpan(const Paint& paint, int x, int y, int n, std::uint32_t* out) {
  Point at = paint.toPaint.apply({x + 0.5f, y + 0.5f});
  switch (paint.kind) {
    case Paint::Kind::Solid:
      std::fill(out, out + n, paint.color);
      return;
    // (The plain loops only for what the four-at-a-time ones left: with
    // SSE2, nothing, and their setup is then not paid for every row.)
    case Paint::Kind::Linear:
      if (paint.ramp) {
        if (int done = fetchGradient4(paint, at, n, out); done < n) fetchLinear(paint, at, done, n, out);
        return;
      }
      break;
    case Paint::Kind::Radial:
      if (paint.ramp) {
        if (int done = fetchGradient4(paint, at, n, out); done < n) fetchRadial(paint, at, done, n, out);
        return;
      }
      break;
    case Paint::Kind::Bitmap:
      if (paint.bitmap && paint.bitmap->width > 0 && paint.bitmap->height > 0)
        return fetchBitmapSpan(paint, at, n, out);
      break;
  }
  std::fill(out, out + n, 0u);
}

}  // namespace engine::render
