#pragma once
// Gradient positions and ramp indices four pixels at a time in SSE2 lanes,
// shared by the span fetch and the painter's gradient rows. Both evaluate
// a pixel with the same float operations, so a pixel's colour does not
// depend on which of them made it.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "engine/render/paint.h"
#include "engine/render/pixel.h"

#define ENGINE_RENDER_GRADIENT_LANES 1

namespace engine::render::lanes {

// Ramp positions go through 16.16 fixed point, 1.0 = the whole ramp, and
// along a row in chunks of kChunk pixels: pixel i's position is the chunk's
// start plus a step times i's offset within it (the plain loops' order of
// operations, kept so that long rows do not drift).
constexpr float kOne = 65536;
constexpr float kFarPosition = 1 << 29;  // keeps the fixed point in range
constexpr int kChunk = 256;

// Per lane, pixel i + lane: its chunk's first index and its index within it.
struct Lanes {
  __m128 chunk, offset;
  explicit Lanes(int i) {
    __m128i index = _mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3));
    __m128i first = _mm_and_si128(index, _mm_set1_epi32(~(kChunk - 1)));
    chunk = _mm_cvtepi32_ps(first);
    offset = _mm_cvtepi32_ps(_mm_sub_epi32(index, first));
  }
};

template <Spread spread>
inline __m128i rampIndices(__m128 t) {
  if constexpr (spread == Spread::Pad) {
    __m128 v = _mm_add_ps(_mm_mul_ps(t, _mm_set1_ps(255)), _mm_set1_ps(0.5f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.5f));
    return _mm_cvttps_epi32(v);
  }
  __m128 f = _mm_mul_ps(t, _mm_set1_ps(kOne));
  f = _mm_min_ps(_mm_max_ps(f, _mm_set1_ps(-kFarPosition)), _mm_set1_ps(kFarPosition));
  __m128i v = _mm_cvttps_epi32(f);
  // (v * 255 + 0x8000) >> 16 in float, exact: v * 255 and the sum stay
  // below 2^24, and 255 / 65536 is a power of two times an integer.
  const __m128 scale = _mm_set1_ps(255.f / 65536);
  if constexpr (spread == Spread::Repeat) {
    __m128 u = _mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32(0xFFFF)));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(u, scale), _mm_set1_ps(0.5f)));
  }
  // Mirrored: 0x10000 - |v - 0x10000| for v in 0 .. 0x1FFFF, so the
  // index is 255.5 - |v - 0x10000| * scale, each step exact as above.
  __m128 w = _mm_sub_ps(_mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32(0x1FFFF))), _mm_set1_ps(65536));
  w = _mm_andnot_ps(_mm_set1_ps(-0.f), w);
  return _mm_cvttps_epi32(_mm_sub_ps(_mm_set1_ps(255.5f), _mm_mul_ps(w, scale)));
}

// The colours go out one by one into a buffer read long after. The four
// indices leave the vector as two 64-bit halves split by integer shifts
// (unsigned: no sign extensions before the loads).
inline void store4(const std::uint32_t* c, __m128i index, std::uint32_t* out) {
#if defined(__x86_64__) || defined(_M_X64)
  const std::uint64_t lo = std::uint64_t(_mm_cvtsi128_si64(index));
  const std::uint64_t hi = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
  out[0] = c[std::uint32_t(lo)], out[1] = c[lo >> 32], out[2] = c[std::uint32_t(hi)], out[3] = c[hi >> 32];
#else
  alignas(16) std::uint32_t i[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
  out[0] = c[i[0]], out[1] = c[i[1]], out[2] = c[i[2]], out[3] = c[i[3]];
#endif
}

// A step times each offset within a chunk, made once for a paint: the
// products the lanes would make per group, loaded instead.
struct StepTable {
  alignas(16) float v[kChunk];
  void fill(__m128 step) {
    for (int i = 0; i < kChunk; i += 4) _mm_store_ps(v + i, _mm_mul_ps(step, Lanes(i).offset));
  }
  __m128 at(int i) const { return _mm_load_ps(v + i); }
};

// A gradient set up once for a paint: row() takes a row's first pixel
// centre in paint space, at() the lanes from pixel i of that row on, and
// indices() the lanes' ramp indices; step() moves the lanes on by four.
// Steps: the gradient's step tables; with them, indices() of the lanes at
// offset i of the cursor's chunk. (Fields copied out of the paint: the
// colour stores might alias them.)
template <Spread spread>
struct LinearGradient {
  const std::uint32_t* ramp;
  __m128 dt;
  struct Row {
    __m128 t0;
  };
  struct Cursor {
    __m128 base, offset;
  };
  explicit LinearGradient(const Paint& p) : ramp(p.ramp->colors), dt(_mm_set1_ps(p.toPaint.a / 32768)) {}
  // The gradient square's x runs from -16384 (ratio 0) to 16384 (ratio 255).
  static Row row(Point at) { return {_mm_set1_ps((at.x + 16384) / 32768)}; }
  Cursor at(const Row& r, int i) const {
    Lanes l(i);
    return {_mm_add_ps(r.t0, _mm_mul_ps(dt, l.chunk)), l.offset};
  }
  __m128i indices(const Cursor& c) const { return fromSteps(c, _mm_mul_ps(dt, c.offset)); }
  static void step(Cursor& c) { c.offset = _mm_add_ps(c.offset, _mm_set1_ps(4)); }
  struct Steps {
    StepTable t;
  };
  void fill(Steps& s) const { s.t.fill(dt); }
  __m128i indices(const Cursor& c, const Steps& s, int i) const { return fromSteps(c, s.t.at(i)); }
  __m128i fromSteps(const Cursor& c, __m128 steps) const { return rampIndices<spread>(_mm_add_ps(c.base, steps)); }
};

// A focal gradient's position t puts the pixel on the circle of radius t
// centred at focus * (1 - t); t = 1 is the rim.
template <Spread spread, bool focused>
struct RadialGradient {
  const std::uint32_t* ramp;
  __m128 dx, dy, focal, k, rest;
  struct Row {
    __m128 x0, y0;
  };
  struct Cursor {
    __m128 bx, by, offset;
  };
  explicit RadialGradient(const Paint& p)
      : ramp(p.ramp->colors), dx(_mm_set1_ps(p.toPaint.a / 16384)), dy(_mm_set1_ps(p.toPaint.b / 16384)) {
    const float f = clampFinite(p.focal, -0.998f, 0.998f);
    focal = _mm_set1_ps(f), k = _mm_set1_ps(1 / (1 - f * f)), rest = _mm_set1_ps(1 - f * f);
  }
  static Row row(Point at) { return {_mm_set1_ps(at.x / 16384), _mm_set1_ps(at.y / 16384)}; }
  Cursor at(const Row& r, int i) const {
    Lanes l(i);
    return {_mm_add_ps(r.x0, _mm_mul_ps(dx, l.chunk)), _mm_add_ps(r.y0, _mm_mul_ps(dy, l.chunk)), l.offset};
  }
  __m128i indices(const Cursor& c) const { return fromSteps(c, _mm_mul_ps(dx, c.offset), _mm_mul_ps(dy, c.offset)); }
  static void step(Cursor& c) { c.offset = _mm_add_ps(c.offset, _mm_set1_ps(4)); }
  struct Steps {
    StepTable x, y;
  };
  void fill(Steps& s) const { s.x.fill(dx), s.y.fill(dy); }
  __m128i indices(const Cursor& c, const Steps& s, int i) const { return fromSteps(c, s.x.at(i), s.y.at(i)); }
  __m128i fromSteps(const Cursor& c, __m128 stepsX, __m128 stepsY) const {
    const __m128 x = _mm_add_ps(c.bx, stepsX), y = _mm_add_ps(c.by, stepsY);
    __m128 t;
    if constexpr (!focused) {
      t = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)));
    } else {
      __m128 ux = _mm_sub_ps(x, focal), fu = _mm_mul_ps(focal, ux);
      __m128 uu = _mm_add_ps(_mm_mul_ps(ux, ux), _mm_mul_ps(y, y));
      t = _mm_mul_ps(_mm_add_ps(fu, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(fu, fu), _mm_mul_ps(rest, uu)))), k);
    }
    return rampIndices<spread>(t);
  }
};

// Calls each(i, indices) for the groups of four starting at from, from + 4,
// ... below `to`. The lanes step on within a chunk; a group across a
// chunk's end is set up lane by lane, and the next one afresh.
template <class Gradient, class Each>
inline void forGroups(const Gradient& g, const typename Gradient::Row& row, int from, int to, Each each) {
  for (int i = from; i < to;) {
    typename Gradient::Cursor c = g.at(row, i);
    const int chunkEnd = (i & ~(kChunk - 1)) + kChunk;
    const int stop = i + 3 < chunkEnd ? std::min(to, chunkEnd - 3) : i + 1;
#pragma GCC unroll 2
    for (; i < stop; i += 4) {
      each(i, g.indices(c));
      Gradient::step(c);
    }
  }
}

// forGroups() of a row's pixels [0, n), the first chunk's steps loaded
// from the gradient's tables (its lanes' set-up known when compiled).
template <class Gradient, class Each>
inline void forRow(const Gradient& g, const typename Gradient::Steps& steps, const typename Gradient::Row& row, int n,
                   Each each) {
  const typename Gradient::Cursor c = g.at(row, 0);
  const int stop = std::min(n, kChunk);
  int i = 0;
#pragma GCC unroll 2
  for (; i < stop; i += 4) each(i, g.indices(c, steps, i));
  if (i < n) forGroups(g, row, i, n, each);
}

// The paint's gradient type, by spread (and focus), handed to fn.
template <class Fn>
inline void withGradient(const Paint& p, Fn fn) {
  auto spreads = [&](auto make) {
    if (p.spread == Spread::Pad) return fn(make.template operator()<Spread::Pad>());
    if (p.spread == Spread::Repeat) return fn(make.template operator()<Spread::Repeat>());
    return fn(make.template operator()<Spread::Reflect>());
  };
  if (p.kind == Paint::Kind::Linear)
    return spreads([&]<Spread s>() { return LinearGradient<s>(p); });
  if (clampFinite(p.focal, -0.998f, 0.998f) == 0)
    return spreads([&]<Spread s>() { return RadialGradient<s, false>(p); });
  return spreads([&]<Spread s>() { return RadialGradient<s, true>(p); });
}

}  // namespace engine::render::lanes
#endif
