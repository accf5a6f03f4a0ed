#include "engine/render/paint_fetch.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__) || defined(_M_X64)
// The same positions and indices as the loops below, four pixels at a time
// in the same float operations per pixel (so the same colours), without
// their arrays and remainder loops. Returns the pixels done: all of them.
struct Lanes {
  __m128 chunk, offset;  // per pixel: its chunk's first index and its index within the chunk
  explicit Lanes(int i) {
    __m128i index = _mm_add_epi32(_mm_set1_epi32(i), _mm_setr_epi32(0, 1, 2, 3));
    __m128i first = _mm_and_si128(index, _mm_set1_epi32(~(kChunk - 1)));
    chunk = _mm_cvtepi32_ps(first);
    offset = _mm_cvtepi32_ps(_mm_sub_epi32(index, first));
  }
};

__m128i rampIndices(Spread spread, __m128 t) {
  if (spread == Spread::Pad) {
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
  if (spread == Spread::Repeat) {
    __m128 u = _mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32(0xFFFF)));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(u, scale), _mm_set1_ps(0.5f)));
  }
  // Mirrored: 0x10000 - |v - 0x10000| for v in 0 .. 0x1FFFF, so the
  // index is 255.5 - |v - 0x10000| * scale, each step exact as above.
  __m128 w = _mm_sub_ps(_mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32(0x1FFFF))), _mm_set1_ps(65536));
  w = _mm_andnot_ps(_mm_set1_ps(-0.f), w);
  return _mm_cvttps_epi32(_mm_sub_ps(_mm_set1_ps(255.5f), _mm_mul_ps(w, scale)));
}

// The colours go out one by one: the blend reads them only after the
// whole span is fetched, long after these stores. (Unsigned indices: no
// sign extensions before the loads.)
void store4(const std::uint32_t* c, __m128i index, std::uint32_t* out) {
#if defined(__x86_64__) || defined(_M_X64)
  std::uint64_t lo = std::uint64_t(_mm_cvtsi128_si64(index));
  std::uint64_t hi = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(index, index)));
  out[0] = c[std::uint32_t(lo)], out[1] = c[lo >> 32], out[2] = c[std::uint32_t(hi)], out[3] = c[hi >> 32];
#else
  alignas(16) std::uint32_t i[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(i), index);
  out[0] = c[i[0]], out[1] = c[i[1]], out[2] = c[i[2]], out[3] = c[i[3]];
#endif
}

// Calls group() for the groups of four of [c, min(n, c + kChunk)) and
// stores their colours, all four of the last group too (out has room past
// n): no count to check, no partial group.
template <class Group>
void forGroups(int c, int n, const std::uint32_t* ramp, std::uint32_t* out, Group group) {
  for (int i = c, end = std::min(n, c + kChunk); i < end; i += 4) store4(ramp, group(), out + i);
}

// (The paint's fields are copied first: the colour stores might alias them.)
template <Spread spread>
int fetchLinear4(const Paint& p, Point at, int n, std::uint32_t* out) {
  const std::uint32_t* ramp = p.ramp->colors;
  const __m128 t0 = _mm_set1_ps((at.x + 16384) / 32768), dt = _mm_set1_ps(p.toPaint.a / 32768);
  for (int c = 0; c < n; c += kChunk) {
    Lanes l(c);
    const __m128 base = _mm_add_ps(t0, _mm_mul_ps(dt, l.chunk));
    forGroups(c, n, ramp, out, [&] {
      __m128i index = rampIndices(spread, _mm_add_ps(base, _mm_mul_ps(dt, l.offset)));
      l.offset = _mm_add_ps(l.offset, _mm_set1_ps(4));
      return index;
    });
  }
  return std::max(n, 0);
}

template <Spread spread, bool focused>
int fetchRadial4(const Paint& p, Point at, int n, std::uint32_t* out) {
  const std::uint32_t* ramp = p.ramp->colors;
  const __m128 x0 = _mm_set1_ps(at.x / 16384), y0 = _mm_set1_ps(at.y / 16384);
  const __m128 dx = _mm_set1_ps(p.toPaint.a / 16384), dy = _mm_set1_ps(p.toPaint.b / 16384);
  const float f = clampFinite(p.focal, -0.998f, 0.998f);
  const __m128 focal = _mm_set1_ps(f), k = _mm_set1_ps(1 / (1 - f * f)), rest = _mm_set1_ps(1 - f * f);
  for (int c = 0; c < n; c += kChunk) {
    Lanes l(c);
    const __m128 bx = _mm_add_ps(x0, _mm_mul_ps(dx, l.chunk)), by = _mm_add_ps(y0, _mm_mul_ps(dy, l.chunk));
    forGroups(c, n, ramp, out, [&] {
      __m128 x = _mm_add_ps(bx, _mm_mul_ps(dx, l.offset));
      __m128 y = _mm_add_ps(by, _mm_mul_ps(dy, l.offset));
      l.offset = _mm_add_ps(l.offset, _mm_set1_ps(4));
      __m128 t;
      if constexpr (!focused) {
        t = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)));
      } else {
        __m128 ux = _mm_sub_ps(x, focal), fu = _mm_mul_ps(focal, ux);
        __m128 uu = _mm_add_ps(_mm_mul_ps(ux, ux), _mm_mul_ps(y, y));
        t = _mm_mul_ps(_mm_add_ps(fu, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(fu, fu), _mm_mul_ps(rest, uu)))), k);
      }
      return rampIndices(spread, t);
    });
  }
  return std::max(n, 0);
}

template <Spread spread>
int fetchRadial4(const Paint& p, Point at, int n, std::uint32_t* out) {
  if (clampFinite(p.focal, -0.998f, 0.998f) == 0) return fetchRadial4<spread, false>(p, at, n, out);
  return fetchRadial4<spread, true>(p, at, n, out);
}

int fetchLinear4(const Paint& p, Point at, int n, std::uint32_t* out) {
  if (p.spread == Spread::Pad) return fetchLinear4<Spread::Pad>(p, at, n, out);
  if (p.spread == Spread::Repeat) return fetchLinear4<Spread::Repeat>(p, at, n, out);
  return fetchLinear4<Spread::Reflect>(p, at, n, out);
}

int fetchRadial4(const Paint& p, Point at, int n, std::uint32_t* out) {
  if (p.spread == Spread::Pad) return fetchRadial4<Spread::Pad>(p, at, n, out);
  if (p.spread == Spread::Repeat) return fetchRadial4<Spread::Repeat>(p, at, n, out);
  return fetchRadial4<Spread::Reflect>(p, at, n, out);
}
#else
int fetchLinear4(const Paint&, Point, int, std::uint32_t*) { return 0; }
int fetchRadial4(const Paint&, Point, int, std::uint32_t*) { return 0; }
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
        if (int done = fetchLinear4(paint, at, n, out); done < n) fetchLinear(paint, at, done, n, out);
        return;
      }
      break;
    case Paint::Kind::Radial:
      if (paint.ramp) {
        if (int done = fetchRadial4(paint, at, n, out); done < n) fetchRadial(paint, at, done, n, out);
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
