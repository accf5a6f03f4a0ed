#pragma once
#include "engine/render/paint.h"
#include "engine/render/pixel.h"

// Gradient colours four pixels at a time. Positions go through the same
// float operations per pixel as the plain loops in paint_fetch.cpp (a chunk's
// base, then the step within the chunk), so every path gives the same colours.
namespace engine::render::gradient {

// Ramp positions go through 16.16 fixed point, 1.0 = the whole ramp.
constexpr float kOne = 65536;
constexpr float kFarPosition = 1 << 29;  // keeps the fixed point in range
// Positions are stepped from a chunk's base: a bounded error along a span.
constexpr int kChunk = 256;

}  // namespace engine::render::gradient

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

namespace engine::render::gradient {

// Per pixel i .. i+3 of a span: its chunk's first index and its index within the chunk.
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
__m128i rampIndices(__m128 t) {
  if constexpr (spread == Spread::Pad) {
    __m128 v = _mm_add_ps(_mm_mul_ps(t, _mm_set1_ps(255)), _mm_set1_ps(0.5f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.5f));
    return _mm_cvttps_epi32(v);
  }
  __m128 f = _mm_mul_ps(t, _mm_set1_ps(kOne));
  f = _mm_min_ps(_mm_max_ps(f, _mm_set1_ps(-kFarPosition)), _mm_set1_ps(kFarPosition));
  __m128i v = _mm_cvttps_epi32(f);
  if constexpr (spread == Spread::Repeat) {
    v = _mm_and_si128(v, _mm_set1_epi32(0xFFFF));
  } else {
    v = _mm_and_si128(v, _mm_set1_epi32(0x1FFFF));
    __m128i over = _mm_cmpgt_epi32(v, _mm_set1_epi32(0x10000));
    __m128i mirrored = _mm_sub_epi32(_mm_set1_epi32(0x20000), v);
    v = _mm_or_si128(_mm_and_si128(over, mirrored), _mm_andnot_si128(over, v));
  }
  v = _mm_sub_epi32(_mm_slli_epi32(v, 8), v);  // * 255
  return _mm_srli_epi32(_mm_add_epi32(v, _mm_set1_epi32(0x8000)), 16);
}

// Indices are under 256: each comes out of its register by its low 16 bits.
inline __m128i lookUp4(const std::uint32_t* ramp, __m128i index) {
  __m128i c0 = _mm_cvtsi32_si128(std::int32_t(ramp[_mm_extract_epi16(index, 0)]));
  __m128i c1 = _mm_cvtsi32_si128(std::int32_t(ramp[_mm_extract_epi16(index, 2)]));
  __m128i c2 = _mm_cvtsi32_si128(std::int32_t(ramp[_mm_extract_epi16(index, 4)]));
  __m128i c3 = _mm_cvtsi32_si128(std::int32_t(ramp[_mm_extract_epi16(index, 6)]));
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(c0, c1), _mm_unpacklo_epi32(c2, c3));
}

// The colours of pixels i .. i+3 of a span whose pixel 0 sits at `at` in
// gradient space: colors(place(i)). Along a run, step() moves a place on by
// four pixels as long as no pixel of it enters another chunk (see
// stepsWithin()). (The paint's fields are copied: stores of colours might
// otherwise alias them.)
template <Spread spread>
struct LinearLanes {
  struct Place {
    __m128 base, offset;  // the position at the chunk's first pixel; the index within it
  };
  const std::uint32_t* ramp;
  __m128 t0, dt;
  LinearLanes(const Paint& p, Point at)
      : ramp(p.ramp->colors), t0(_mm_set1_ps((at.x + 16384) / 32768)), dt(_mm_set1_ps(p.toPaint.a / 32768)) {}
  Place place(int i) const {
    Lanes l(i);
    return {_mm_add_ps(t0, _mm_mul_ps(dt, l.chunk)), l.offset};
  }
  __m128i colors(const Place& p) const {
    return lookUp4(ramp, rampIndices<spread>(_mm_add_ps(p.base, _mm_mul_ps(dt, p.offset))));
  }
  __m128i operator()(int i) const { return colors(place(i)); }
};

template <Spread spread, bool focal>
struct RadialLanes {
  struct Place {
    __m128 x, y, offset;
  };
  const std::uint32_t* ramp;
  __m128 x0, y0, dx, dy, f, k, rest;
  RadialLanes(const Paint& p, Point at)
      : ramp(p.ramp->colors),
        x0(_mm_set1_ps(at.x / 16384)),
        y0(_mm_set1_ps(at.y / 16384)),
        dx(_mm_set1_ps(p.toPaint.a / 16384)),
        dy(_mm_set1_ps(p.toPaint.b / 16384)) {
    float v = clampFinite(p.focal, -0.998f, 0.998f);
    f = _mm_set1_ps(v), k = _mm_set1_ps(1 / (1 - v * v)), rest = _mm_set1_ps(1 - v * v);
  }
  Place place(int i) const {
    Lanes l(i);
    return {_mm_add_ps(x0, _mm_mul_ps(dx, l.chunk)), _mm_add_ps(y0, _mm_mul_ps(dy, l.chunk)), l.offset};
  }
  __m128i colors(const Place& p) const {
    __m128 x = _mm_add_ps(p.x, _mm_mul_ps(dx, p.offset)), y = _mm_add_ps(p.y, _mm_mul_ps(dy, p.offset));
    __m128 t;
    if constexpr (!focal) {
      t = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)));
    } else {
      __m128 ux = _mm_sub_ps(x, f), fu = _mm_mul_ps(f, ux);
      __m128 uu = _mm_add_ps(_mm_mul_ps(ux, ux), _mm_mul_ps(y, y));
      t = _mm_mul_ps(_mm_add_ps(fu, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(fu, fu), _mm_mul_ps(rest, uu)))), k);
    }
    return lookUp4(ramp, rampIndices<spread>(t));
  }
  __m128i operator()(int i) const { return colors(place(i)); }
};

// Whether pixels i .. i+3 share the chunk of pixels i-4 .. i-1, so that the
// place of the four before, stepped, is theirs (offsets stay exact in float).
inline bool stepsWithin(int i) { return ((i - 4) & (kChunk - 1)) <= kChunk - 8; }

template <class Place>
void step(Place& p) {
  p.offset = _mm_add_ps(p.offset, _mm_set1_ps(4));
}

// Calls f(lanes) with the generator for the paint's kind, spread and focus;
// false for a paint that is no gradient.
template <class F>
bool withLanes(const Paint& p, Point at, F&& f) {
  if (!p.ramp) return false;
  if (p.kind == Paint::Kind::Linear) {
    if (p.spread == Spread::Pad) return f(LinearLanes<Spread::Pad>(p, at)), true;
    if (p.spread == Spread::Repeat) return f(LinearLanes<Spread::Repeat>(p, at)), true;
    return f(LinearLanes<Spread::Reflect>(p, at)), true;
  }
  if (p.kind != Paint::Kind::Radial) return false;
  // The plain loop tests the clamped focus for zero: so does this.
  bool focal = clampFinite(p.focal, -0.998f, 0.998f) != 0;
  if (p.spread == Spread::Pad)
    return focal ? f(RadialLanes<Spread::Pad, true>(p, at)) : f(RadialLanes<Spread::Pad, false>(p, at)), true;
  if (p.spread == Spread::Repeat)
    return focal ? f(RadialLanes<Spread::Repeat, true>(p, at)) : f(RadialLanes<Spread::Repeat, false>(p, at)), true;
  return focal ? f(RadialLanes<Spread::Reflect, true>(p, at)) : f(RadialLanes<Spread::Reflect, false>(p, at)), true;
}

}  // namespace engine::render::gradient
#endif
