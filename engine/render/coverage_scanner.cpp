#include "engine/render/coverage_scanner.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstddef>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "engine/render/coverage_rows.h"

namespace engine::render {

namespace {

// Exact for the clamped coordinates used here; the library calls for
// floor and ceil cost more than the rest of an edge.
std::int32_t ceilToInt(float v) {
  std::int32_t i = std::int32_t(v);
  return i + (float(i) < v);
}

// floor(d), d within int64.
std::int64_t floorToInt(double d) {
  std::int64_t i = std::int64_t(d);
  return i - (double(i) > d);
}

std::int64_t toFixed(double v) { return floorToInt(v * 65536 + 0.5); }

#if defined(__SSE2__) || defined(_M_X64)
// An edge's crossings of four sub-scanlines, x >> 16 .. (x + 3 step) >> 16,
// each within 32 bits: then the low half of a logical shift is that of an
// arithmetic one, negative or not. (Coordinates and slopes are clamped so
// far that even crossings extended past an edge's ends stay within.)
__m128i crossings4(std::int64_t x, std::int64_t step) {
  const __m128i a = _mm_set_epi64x(x + step, x);
  const __m128i b = _mm_add_epi64(a, _mm_set1_epi64x(2 * step));
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(_mm_srli_epi64(a, 16)),
                                         _mm_castsi128_ps(_mm_srli_epi64(b, 16)), _MM_SHUFFLE(2, 0, 2, 0)));
}

// The same, kept to 0 .. width: left of the area the whole row turns,
// right of it nothing.
__m128i crossingsWithin(std::int64_t x, std::int64_t step, __m128i width) {
  __m128i c = crossings4(x, step);
  c = _mm_andnot_si128(_mm_srai_epi32(c, 31), c);
  const __m128i past = _mm_cmpgt_epi32(c, width);
  return _mm_or_si128(_mm_and_si128(past, width), _mm_andnot_si128(past, c));
}

// The sums of the lanes of a, b, c and d, in that order.
__m128i laneSums(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128 ab = _mm_castsi128_ps(_mm_add_epi32(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b)));
  const __m128 cd = _mm_castsi128_ps(_mm_add_epi32(_mm_unpacklo_epi64(c, d), _mm_unpackhi_epi64(c, d)));
  return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0))),
                       _mm_castps_si128(_mm_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1))));
}

// For a row's ends from the sub-scanlines' left crossings u and right
// crossings v, with k0 the left end of the pixel right of the leftmost left
// crossing (in samples) and k1 the start of the pixel of the rightmost
// right one: samples inside in the left end's first pixel (l0) and over
// the whole left end (l), in the right end's last pixel (r1), and the sum
// of v.
struct EndSums {
  std::int32_t l0, l, r1, v;
};
EndSums endSums(__m128i u, __m128i v, std::int32_t k0, std::int32_t k1) {
  const __m128i dl = _mm_sub_epi32(_mm_set1_epi32(k0), u), dr = _mm_sub_epi32(v, _mm_set1_epi32(k1));
  auto positive = [](__m128i d) { return _mm_andnot_si128(_mm_srai_epi32(d, 31), d); };
  const __m128i sums = laneSums(positive(dl), dl, positive(dr), v);
  return {_mm_cvtsi128_si32(sums), _mm_cvtsi128_si32(_mm_shuffle_epi32(sums, 1)),
          _mm_cvtsi128_si32(_mm_shuffle_epi32(sums, 2)), _mm_cvtsi128_si32(_mm_shuffle_epi32(sums, 3))};
}
#endif

#if defined(__SSE2__) || defined(_M_X64)
// The coverage (samples times 16) of pixels a0 .. a0 + 3 and b1 - 3 .. b1
// of a row whose sub-scanlines' intervals are [lo, hi), lane by lane, with
// a0 the pixel of the least lo and b1 that of the greatest hi - 1. A
// sub-scanline's samples in pixel q, clamp(4 q + 4 - lo, 0, 4), are
// F(4 q + 4) - F(4 q) for F(t) = max(t - lo, 0), and F(4 a0) = 0; on the
// right, clamp(hi - 4 q, 0, 4) = H(4 q) - H(4 q + 4) for H(t) = max(hi -
// t, 0), and H(4 b1 + 4) = 0. So one sum over the sub-scanlines per lane,
// less its neighbour's.
void wideEnds(__m128i lo, __m128i hi, std::int32_t a0, std::int32_t b1, std::uint32_t* cover) {
  const __m128i steps = _mm_set_epi32(12, 8, 4, 0);
  const __m128i left = _mm_add_epi32(_mm_set1_epi32(4 * a0 + 4), steps);
  const __m128i right = _mm_add_epi32(_mm_set1_epi32(4 * b1 - 12), steps);
  auto positive = [](__m128i d) { return _mm_andnot_si128(_mm_srai_epi32(d, 31), d); };
  __m128i f = _mm_setzero_si128(), h = _mm_setzero_si128();
  auto add = [&](__m128i l, __m128i r) {
    f = _mm_add_epi32(f, positive(_mm_sub_epi32(left, l)));
    h = _mm_add_epi32(h, positive(_mm_sub_epi32(r, right)));
  };
  add(_mm_shuffle_epi32(lo, 0x00), _mm_shuffle_epi32(hi, 0x00));
  add(_mm_shuffle_epi32(lo, 0x55), _mm_shuffle_epi32(hi, 0x55));
  add(_mm_shuffle_epi32(lo, 0xAA), _mm_shuffle_epi32(hi, 0xAA));
  add(_mm_shuffle_epi32(lo, 0xFF), _mm_shuffle_epi32(hi, 0xFF));
  _mm_store_si128(reinterpret_cast<__m128i*>(cover), _mm_slli_epi32(_mm_sub_epi32(f, _mm_slli_si128(f, 4)), 4));
  _mm_store_si128(reinterpret_cast<__m128i*>(cover + 4), _mm_slli_epi32(_mm_sub_epi32(h, _mm_srli_si128(h, 4)), 4));
}

// The row of one interval per sub-scanline, [lo, hi) lane by lane, as
// ends (x from the area's left), if it is one: ends apart, of up to two
// pixels each and at least endsFrom pixels in all, or of up to four and
// four more. a0, a1: the pixels of the least and greatest lo; b0, b1:
// those of the least and greatest hi - 1.
[[gnu::always_inline]] inline bool rowEndsOf(__m128i lo, __m128i hi, std::int32_t a0, std::int32_t a1,
                                             std::int32_t b0, std::int32_t b1, std::int32_t endsFrom, RowEnds& e) {
  if (a1 >= b0) return false;
  if (a1 - a0 <= 1 && b1 - b0 <= 1) {
    if (b1 - a0 < endsFrom - 1) return false;
    // As in emitEnds; an end of one pixel leaves the pixel inside it full.
    const EndSums sums = endSums(lo, hi, 4 * a0 + 4, 4 * b1);
    const std::int32_t l0 = sums.l0, r1 = sums.r1;
    const std::int32_t inner0 = a1 > a0 ? sums.l + 16 - l0 : 16, inner1 = b1 > b0 ? sums.v - 16 * b0 - r1 : 16;
    e.reach = 2;
    _mm_store_si128(reinterpret_cast<__m128i*>(e.cover), _mm_slli_epi32(_mm_setr_epi32(l0, inner0, inner1, r1), 4));
  } else if (a1 - a0 <= 3 && b1 - b0 <= 3 && b1 - a0 - 3 >= endsFrom) {
    // As in emitWideEnds: four pixels from each end, the full ones inside
    // them included.
    e.reach = 4;
    wideEnds(lo, hi, a0, b1, e.cover);
  } else {
    return false;
  }
  e.x = a0, e.n = b1 - a0 + 1;
  return true;
}

// a, b = min(a, b), max(a, b), lane by lane.
void order(__m128i& a, __m128i& b) {
  const __m128i swap = _mm_and_si128(_mm_xor_si128(a, b), _mm_cmpgt_epi32(a, b));
  a = _mm_xor_si128(a, swap);
  b = _mm_xor_si128(b, swap);
}

// Lane by lane: the lesser, the greater, and d where positive (else 0).
__m128i least(__m128i a, __m128i b) {
  const __m128i greater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}
__m128i most(__m128i a, __m128i b) {
  const __m128i greater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}
__m128i positive(__m128i d) { return _mm_andnot_si128(_mm_srai_epi32(d, 31), d); }

// The least and greatest lanes of u and of v at once: lanes of u beside
// lanes of -v, folded twice.
void extremes(__m128i u, __m128i v, std::int32_t& uMin, std::int32_t& uMax, std::int32_t& vMin, std::int32_t& vMax) {
  const __m128i w = _mm_sub_epi32(_mm_setzero_si128(), v);
  __m128i least = _mm_unpacklo_epi64(u, w), most = _mm_unpackhi_epi64(u, w);
  order(least, most);
  __m128i least2 = _mm_shuffle_epi32(least, _MM_SHUFFLE(2, 3, 0, 1));
  __m128i most2 = _mm_shuffle_epi32(most, _MM_SHUFFLE(2, 3, 0, 1));
  order(least, least2);
  order(most2, most);
  // least: min u, -max v; most: max u, -min v (lanes 0 and 2).
  uMin = _mm_cvtsi128_si32(least), vMax = -_mm_cvtsi128_si32(_mm_shuffle_epi32(least, 2));
  uMax = _mm_cvtsi128_si32(most), vMin = -_mm_cvtsi128_si32(_mm_shuffle_epi32(most, 2));
}

// The same where every lane holds a crossing (no sentinels): in float
// lanes, exact for these integers, where SSE2 has a minimum and a maximum.
void liveExtremes(__m128i u, __m128i v, std::int32_t& uMin, std::int32_t& uMax, std::int32_t& vMin,
                  std::int32_t& vMax) {
  const __m128 fu = _mm_cvtepi32_ps(u), fv = _mm_cvtepi32_ps(v);
  const __m128 a = _mm_shuffle_ps(fu, fv, _MM_SHUFFLE(1, 0, 1, 0)), b = _mm_shuffle_ps(fu, fv, _MM_SHUFFLE(3, 2, 3, 2));
  __m128 least = _mm_min_ps(a, b), most = _mm_max_ps(a, b);
  least = _mm_min_ps(least, _mm_shuffle_ps(least, least, _MM_SHUFFLE(2, 3, 0, 1)));
  most = _mm_max_ps(most, _mm_shuffle_ps(most, most, _MM_SHUFFLE(2, 3, 0, 1)));
  // u's in lane 0, v's in lane 2 of each.
  const __m128i all = _mm_cvttps_epi32(_mm_shuffle_ps(least, most, _MM_SHUFFLE(2, 0, 2, 0)));
  uMin = _mm_cvtsi128_si32(all), vMin = _mm_cvtsi128_si32(_mm_shuffle_epi32(all, 1));
  uMax = _mm_cvtsi128_si32(_mm_shuffle_epi32(all, 2)), vMax = _mm_cvtsi128_si32(_mm_shuffle_epi32(all, 3));
}
#endif

}  // namespace

// addEdges' constants, loaded as they lie (the compiler builds constants
// it can see from scalars, two instructions each).
struct alignas(16) CoverageScanner::EdgeConstants {
  float samples[4], half[4];
  double magic[2], halfD[2], scale[2], least[2], most[2], rowHeight[2], samplesD[2];
  std::int32_t dirMask[4], dirBits[4];
};

void CoverageScanner::begin(IntRect area, int samples) {
  area_ = area;
  samples_ = samples;
  shift_ = samples == 4 ? 2 : 0;
  static constexpr double kMagic = 6755399441055744.0, kSlope = 1 << 28;
  static constexpr EdgeConstants kConstants[2] = {
      {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {kMagic, kMagic}, {0.5, 0.5}, {65536, 65536}, {-kSlope, -kSlope},
       {kSlope, kSlope}, {1, 1}, {1, 1}, {0, 0xFE, 0, 0xFE}, {-1, 1, -1, 1}},
      {{4, 4, 4, 4}, {0.5f, 0.5f, 0.5f, 0.5f}, {kMagic, kMagic}, {0.5, 0.5}, {65536, 65536}, {-kSlope, -kSlope},
       {kSlope, kSlope}, {0.25, 0.25}, {4, 4}, {0, 0xFE, 0, 0xFE}, {-1, 1, -1, 1}}};
  constants_ = &kConstants[samples == 4];
  limits_[0] = limits_[1] = area.y0 * samples;
  limits_[2] = limits_[3] = area.y1 * samples;
  edges_.clear();
  subs_ = 0;
  heads_.clear();
  std::fill_n(low_, 4, FLT_MAX);
  std::fill_n(high_, 4, -FLT_MAX);
}

namespace {

// Room for n more edges, out of the way of the edges' fast path. The chains'
// heads, never more than the edges, get as much: then appending to either
// needs no check of its own.
template <class Edges> [[gnu::noinline]] void growFor(Edges& edges, std::vector<std::int32_t>& heads, std::size_t n) {
  edges.reserve(std::max(2 * edges.capacity(), edges.size() + n));
  heads.reserve(edges.capacity());
}
template <class Edges> inline void makeRoom(Edges& edges, std::vector<std::int32_t>& heads, std::size_t n) {
  if (edges.capacity() - edges.size() < n) [[unlikely]]
    growFor(edges, heads, n);
}
template <class Vector, class T> [[gnu::always_inline]] inline void append(Vector& v, const T& value) {
#if defined(__GNUC__)
  if (v.size() == v.capacity()) __builtin_unreachable();  // made room for
#endif
  v.push_back(value);
}

}  // namespace

void CoverageScanner::addEdge(Point a, Point b) {
  const float ss = float(samples_);
  low_[0] = std::min({low_[0], a.x, b.x}), high_[0] = std::max({high_[0], a.x, b.x});
  std::int32_t dir = 1;
  if (a.y > b.y) std::swap(a, b), dir = -1;
  // Sub-scanline s samples at y = (s + 0.5) / ss.
  std::int32_t s0 = std::max(ceilToInt(a.y * ss - 0.5f), area_.y0 * samples_);
  std::int32_t s1 = std::min(ceilToInt(b.y * ss - 0.5f), area_.y1 * samples_);
  if (s0 >= s1) return;
  double dxdy = (double(b.x) - a.x) / (double(b.y) - a.y);
  dxdy = std::clamp(dxdy, -double(1 << 28), double(1 << 28));
  // 1 / ss is exact (ss is 4 or 1): the same y as dividing, without a
  // second division waiting on the first.
  double y = (s0 + 0.5) * (samples_ == 4 ? 0.25 : 1.0), x = (a.x + (y - a.y) * dxdy) * ss - 0.5;
  makeRoom(edges_, heads_, 1);
  subs_ += std::size_t(s1 - s0);
  push({toFixed(x), toFixed(dxdy), s0, s1, -1, std::int8_t(dir), 0, false});
}

// Appends an edge, linked to the one added before it where one continues
// the other: the same direction, one's bottom the other's top, as the
// edges of a flattened curve meet. Either order down a chain gives the
// same crossings on every sub-scanline. The caller has made room for it.
[[gnu::always_inline]] inline void CoverageScanner::push(Edge e) {
  const std::int32_t index = std::int32_t(edges_.size());
  if (index) {
    Edge& p = edges_.back();
    if (e.dir == p.dir && (e.dir > 0 ? p.bottom == e.top : e.bottom == p.top)) {
      if (e.dir > 0) {
        p.link = 1, e.continues = true;
      } else {
        // p, added last, was a chain's first edge until now: e takes its place.
        e.link = -1, p.continues = true;
        heads_.back() = index;
      }
      append(edges_, e);
      return;
    }
  }
  append(heads_, index);
  append(edges_, e);
}

#if defined(__SSE2__) || defined(_M_X64)
namespace {

// floor(v) of two doubles as int64, for |v| < 2^51: adding 1.5 * 2^52
// rounds to the nearest integer, which then sits in the low bits; one
// less where that rounded up. The same values as floorToInt.
__m128i floor2(__m128d v, __m128d magic) {
  const __m128d t = _mm_add_pd(v, magic);
  const __m128i nearest = _mm_sub_epi64(_mm_castpd_si128(t), _mm_castpd_si128(magic));
  return _mm_add_epi64(nearest, _mm_castpd_si128(_mm_cmpgt_pd(_mm_sub_pd(t, magic), v)));
}

}  // namespace
#endif

// Two edges at once: their double arithmetic, the same operations as
// addEdge's, in the two halves of SSE2 registers, so that the two chains
// of division, multiplies and adds overlap; each edge record is put
// together in two registers.
void CoverageScanner::addEdges(const Point* p) {
#if defined(__SSE2__) || defined(_M_X64)
  const EdgeConstants& k = *constants_;
  // Each edge from its upper end down (x, y of both in one register), without
  // branches: which way an edge goes varies. up: lanes 0, 1 the first
  // edge's, 2, 3 the second's.
  const __m128 from = _mm_loadu_ps(&p[0].x), to = _mm_loadu_ps(&p[1].x);
  _mm_store_ps(low_, _mm_min_ps(_mm_load_ps(low_), _mm_min_ps(from, to)));
  _mm_store_ps(high_, _mm_max_ps(_mm_load_ps(high_), _mm_max_ps(from, to)));
  __m128 up = _mm_cmpgt_ps(from, to);
  up = _mm_shuffle_ps(up, up, _MM_SHUFFLE(3, 3, 1, 1));
  const __m128 a = _mm_or_ps(_mm_and_ps(up, to), _mm_andnot_ps(up, from));
  const __m128 b = _mm_or_ps(_mm_and_ps(up, from), _mm_andnot_ps(up, to));
  // The first sub-scanlines at or below the ends, ceil(y ss - 0.5), of
  // a0, a1, b0, b1, the tops no higher than the area's, the bottoms no lower.
  const __m128 ys = _mm_sub_ps(_mm_mul_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)), _mm_load_ps(k.samples)),
                               _mm_load_ps(k.half));
  const __m128i truncated = _mm_cvttps_epi32(ys);
  const __m128i sub = _mm_sub_epi32(truncated, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(truncated), ys)));
  const __m128i limits = _mm_load_si128(reinterpret_cast<const __m128i*>(limits_));
  const __m128i keep = _mm_xor_si128(_mm_cmpgt_epi32(sub, limits), _mm_setr_epi32(0, 0, -1, -1));
  const __m128i s = _mm_or_si128(_mm_and_si128(keep, sub), _mm_andnot_si128(keep, limits));
  // Lanes 0, 1: s00 < s01 and s10 < s11.
  const int used = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(_mm_shuffle_epi32(s, _MM_SHUFFLE(3, 2, 3, 2)), s))) & 3;
  if (!used) return;
  const __m128i lengths = positive(_mm_sub_epi32(_mm_shuffle_epi32(s, _MM_SHUFFLE(3, 2, 3, 2)), s));  // 0 if unused
  subs_ += std::uint32_t(_mm_cvtsi128_si32(_mm_add_epi32(lengths, _mm_shuffle_epi32(lengths, 1))));
  // An edge not used may divide by zero here: its lanes are dropped.
  const __m128d ax = _mm_cvtps_pd(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 2, 0)));
  const __m128d ay = _mm_cvtps_pd(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 0, 3, 1)));
  const __m128d bx = _mm_cvtps_pd(_mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 2, 0)));
  const __m128d by = _mm_cvtps_pd(_mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 0, 3, 1)));
  const __m128d half = _mm_load_pd(k.halfD), scale = _mm_load_pd(k.scale), magic = _mm_load_pd(k.magic);
  __m128d dxdy = _mm_div_pd(_mm_sub_pd(bx, ax), _mm_sub_pd(by, ay));
  dxdy = _mm_min_pd(_mm_max_pd(dxdy, _mm_load_pd(k.least)), _mm_load_pd(k.most));
  const __m128d y = _mm_mul_pd(_mm_add_pd(_mm_cvtepi32_pd(s), half), _mm_load_pd(k.rowHeight));
  const __m128d x =
      _mm_sub_pd(_mm_mul_pd(_mm_add_pd(ax, _mm_mul_pd(_mm_sub_pd(y, ay), dxdy)), _mm_load_pd(k.samplesD)), half);
  // Crossings within the far clamp: far below 2^51 in 32.16 fixed point.
  const __m128i xs = floor2(_mm_add_pd(_mm_mul_pd(x, scale), half), magic);
  const __m128i steps = floor2(_mm_add_pd(_mm_mul_pd(dxdy, scale), half), magic);
  // The records' second halves: top, bottom, next = -1, dir (1 or -1 in
  // its low byte; link and continues 0).
  const __m128i tail = _mm_or_si128(_mm_and_si128(_mm_castps_si128(up), _mm_load_si128(reinterpret_cast<const __m128i*>(k.dirMask))),
                                    _mm_load_si128(reinterpret_cast<const __m128i*>(k.dirBits)));
  const __m128i spans = _mm_shuffle_epi32(s, _MM_SHUFFLE(3, 1, 2, 0));
  static_assert(sizeof(Edge) == 32 && offsetof(Edge, step) == 8 && offsetof(Edge, top) == 16 &&
                offsetof(Edge, next) == 24 && offsetof(Edge, dir) == 28 && offsetof(Edge, link) == 29 &&
                offsetof(Edge, continues) == 30);
  const __m128i lo0 = _mm_unpacklo_epi64(xs, steps), hi0 = _mm_unpacklo_epi64(spans, tail);
  const __m128i lo1 = _mm_unpackhi_epi64(xs, steps), hi1 = _mm_unpackhi_epi64(spans, tail);
  makeRoom(edges_, heads_, 2);
  // A record goes out whole from its two registers, its own link or
  // continues set in them first: patching it in memory and reading it
  // back whole would wait for the patch to reach the cache.
  auto store = [&](__m128i lo, __m128i hi) __attribute__((always_inline)) {
    Edge e;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&e), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&e) + 1, hi);
    append(edges_, e);
  };
  const __m128i continues = _mm_setr_epi32(0, 0, 0, 1 << 16), linkBack = _mm_setr_epi32(0, 0, 0, 0xFF << 8);
  // Where the previous edge ends (in the order added) against where this
  // one starts: the same as push's test, from the values at hand.
  auto pushEdge = [&](__m128i lo, __m128i hi, bool upward, std::int32_t startSub) __attribute__((always_inline)) {
    const std::int32_t index = std::int32_t(edges_.size());
    if (index) {
      Edge& prev = edges_.back();
      if (prev.dir == (upward ? -1 : 1) && (upward ? prev.top : prev.bottom) == startSub) {
        if (!upward) {
          prev.link = 1, hi = _mm_or_si128(hi, continues);
        } else {
          hi = _mm_or_si128(hi, linkBack), prev.continues = true;
          heads_.back() = index;
        }
        store(lo, hi);
        return;
      }
    }
    append(heads_, index);
    store(lo, hi);
  };
  // A downward edge starts at its top, an upward one at its bottom.
  const int flipped = _mm_movemask_ps(up);  // bit 0: the first edge goes up, bit 2: the second
  const __m128i starts = _mm_or_si128(_mm_and_si128(_mm_castps_si128(up), _mm_shuffle_epi32(s, _MM_SHUFFLE(3, 3, 2, 2))),
                                      _mm_andnot_si128(_mm_castps_si128(up), _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 1, 0, 0))));
  const bool up0 = flipped & 1, up1 = flipped & 4;
  if (used & 1) pushEdge(lo0, hi0, up0, _mm_cvtsi128_si32(starts));
  if (used == 3 && up0 == up1) {
    // Both used and the same way: the second continues the first, from
    // p[1]'s sub-scanline, within the area for both.
    const std::int32_t index = std::int32_t(edges_.size());
    if (!up1) {
      edges_.back().link = 1;
      store(lo1, _mm_or_si128(hi1, continues));
    } else {
      edges_.back().continues = true;
      heads_.back() = index;
      store(lo1, _mm_or_si128(hi1, linkBack));
    }
  } else if (used & 2) {
    pushEdge(lo1, hi1, up1, _mm_cvtsi128_si32(_mm_shuffle_epi32(starts, _MM_SHUFFLE(2, 2, 2, 2))));
  }
#else
  addEdge(p[0], p[1]);
  addEdge(p[1], p[2]);
#endif
}

// Links the chains' first edges into lists by the pixel row they start in
// (a counting sort, without moving them); returns the last row any chain
// starts in.
std::int32_t CoverageScanner::bucketRows() {
  std::int32_t first = INT_MAX, last = INT_MIN;
  for (const std::int32_t i : heads_) {
    const std::int32_t row = edges_[std::size_t(i)].top >> shift_;
    first = std::min(first, row), last = std::max(last, row);
  }
  // An edge's crossings lie between its ends' columns, give or take the
  // fixed point's rounding: half a step at the start and per sub-scanline
  // after. Where the points keep that far within the area, so do all
  // crossings; otherwise they are looked at.
  const double ss = samples_, columns0 = double(area_.x0) * ss, columns1 = double(area_.x1) * ss;
  const double slack = (0.5 + 0.5 * double(area_.y1 - area_.y0) * ss) / 65536 + 1.0 / 1024;
  const double leftmost = double(std::min(low_[0], low_[2])) * ss - 0.5 - slack;
  const double rightmost = double(std::max(high_[0], high_[2])) * ss - 0.5 + slack;
  inside_ = leftmost > columns0 - 1 && rightmost <= columns1;
  if (!inside_) {
    // An edge's crossings only grow or only shrink: its extremes are its
    // first and last.
    std::int64_t least = INT64_MAX, most = INT64_MIN;
    for (const Edge& e : edges_) {
      const std::int64_t end = e.x + std::int64_t(e.bottom - 1 - e.top) * e.step;
      least = std::min(least, std::min(e.x, end)), most = std::max(most, std::max(e.x, end));
    }
    const std::int64_t bias = 0xFFFF - (std::int64_t(area_.x0) << (16 + shift_));
    inside_ = (least + bias) >> 16 >= 0 && (most + bias) >> 16 <= std::int64_t(area_.x1 - area_.x0) << shift_;
  }
  // Room for every chain's crossings, and 4 before the first and after each.
  const std::size_t subs = 4 + 8 * heads_.size() + subs_;
  if (cross_.size() < subs) cross_.resize(std::max(subs, 2 * cross_.size()));
  rowEdges_.resize(std::size_t(area_.y1 - area_.y0));
  std::fill(rowEdges_.begin() + (first - area_.y0), rowEdges_.begin() + (last - area_.y0) + 1, -1);
  for (const std::int32_t i : heads_) {
    std::int32_t& head = rowEdges_[std::size_t((edges_[std::size_t(i)].top >> shift_) - area_.y0)];
    edges_[std::size_t(i)].next = head;
    head = i;
  }
  firstRow_ = first;
  return last;
}

void CoverageScanner::scanRows(FillRule rule, const RowSink& sink) {
  if (edges_.empty()) return;
  if (rule == FillRule::NonZero)
    scanRule<true>(sink);
  else
    scanRule<false>(sink);
}

// Rows of up to this many chains may be two intervals of two ends each.
constexpr std::size_t kFewChains = 4;
// Rows of up to this many chains may be two intervals on each sub-scanline.
constexpr std::size_t kIntervalChains = 8;
// Rows whose ends overlap, or ends and notches, over up to this many pixels
// take each pixel's samples from the intervals directly.
constexpr std::int32_t kOverlapPixels = 32;

template <bool NonZero>
void CoverageScanner::scanRule(const RowSink& sink) {
  const std::int32_t lastStart = bucketRows();
  const std::int32_t width = area_.x1 - area_.x0;
  runs_.resize(2 * std::size_t(width) + 2);  // a row changes coverage at most twice per pixel
  active_.clear();
  crossEnd_ = 4;
  const bool narrow = inside_ && (std::int64_t(width) << shift_) < 32767;
  for (std::int32_t row = firstRow_; row < area_.y1;) {
    if (active_.empty()) {
      while (row <= lastStart && rowEdges_[std::size_t(row - area_.y0)] < 0) ++row;
      if (row > lastStart) break;
    }
    if (row <= lastStart)
      for (std::int32_t i = rowEdges_[std::size_t(row - area_.y0)]; i >= 0; i = edges_[std::size_t(i)].next)
        active_.push_back(narrow ? lay<true>(i) : lay<false>(i));
    std::int32_t done = 0;
    if (samples_ == 4 && active_.size() == 2) done = scanTwoChains<NonZero>(row, lastStart, sink);
    if (!done) scanRow<NonZero>(row, sink), done = 1;
    row += done;
    retire(row << shift_);
  }
  flushEnds(sink);
  active_.clear();
}

// Lays out the crossings of the chain starting with edges_[head], four
// sub-scanlines at a time: an edge's last group runs past its end into the
// next edge's, which then overwrites it, or into the room after the chain.
// Narrow: every crossing within the area's columns, and the fixed point of
// those within 31 bits; then 32-bit lanes step them exactly (modulo 2^32,
// x + k step is the same for the crossings themselves). Else they are
// stepped in 64 bits and kept to the area's columns.
template <bool Narrow>
CoverageScanner::Chain CoverageScanner::lay(std::int32_t head) {
  const Edge* e = &edges_[std::size_t(head)];
  const std::int32_t top = e->top;
  const std::size_t at = crossEnd_;
  std::int32_t* const first = cross_.data() + at;  // sub-scanline top's
  const std::int64_t bias = 0xFFFF - (std::int64_t(area_.x0) << (16 + shift_));
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i widthLanes = _mm_set1_epi32((area_.x1 - area_.x0) << shift_);
#else
  const std::int64_t width = std::int64_t(area_.x1 - area_.x0) << shift_;
#endif
  for (;;) {
    std::int32_t* out = first + (e->top - top);
    std::int32_t n = e->bottom - e->top;  // at least 1, and e starts where the one before ended
    std::int64_t x = e->x + bias;
    const std::int64_t step = e->step;
#if defined(__SSE2__) || defined(_M_X64)
    if constexpr (Narrow) {
      const std::uint32_t x32 = std::uint32_t(x), s32 = std::uint32_t(step);
      __m128i xs = _mm_setr_epi32(int(x32), int(x32 + s32), int(x32 + 2 * s32), int(x32 + 3 * s32));
      const __m128i step4 = _mm_set1_epi32(int(4 * s32));
      do {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_srai_epi32(xs, 16));
        xs = _mm_add_epi32(xs, step4), out += 4, n -= 4;
      } while (n > 0);
    } else {
      do {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), crossingsWithin(x, step, widthLanes));
        out += 4, x += 4 * step, n -= 4;
      } while (n > 0);
    }
#else
    for (; n > 0; --n, x += step) *out++ = std::int32_t(std::clamp<std::int64_t>(x >> 16, 0, width));
#endif
    // (A link always joins edges that meet; were one not to, the chain
    // would end here rather than write outside its room.)
    if (!e->link || e[e->link].top != e->bottom) break;
    e += e->link;
  }
  crossEnd_ = at + std::size_t(e->bottom - top) + 4;
  return {std::int32_t(at) - top, top, e->bottom, e->dir};
}

// The chains that end by sub-scanline `sub` leave.
void CoverageScanner::retire(std::int32_t sub) {
  for (std::size_t i = 0; i < active_.size();) {
    if (active_[i].bottom > sub) {
      ++i;
    } else {
      active_[i] = active_.back();
      active_.pop_back();
    }
  }
}

// A row by itself: a few chains that make two intervals of narrow ends, or
// the general paths.
template <bool NonZero>
void CoverageScanner::scanRow(std::int32_t row, const RowSink& sink) {
  const std::int32_t width = area_.x1 - area_.x0;
  RunBuilder runs{runs_.data(), area_.x0, samples_ == 4 ? 16u : 256u};
  if (samples_ == 1) {
    gatherInOrder(row);
    emitLow<NonZero>(runs);
  } else {
    RowEnds* ends = endsRoom(sink);
    int endsCount = 0;
    bool done = (active_.size() <= kFewChains && emitTwoChains(NonZero, row, runs)) ||
                (active_.size() >= 4 && active_.size() <= kIntervalChains &&
                 emitTwoIntervals<NonZero>(row, runs, sink.endsFrom, ends, endsCount));
    if (endsCount) {
      ends[0].y = ends[1].y = row;
      batched_ += endsCount;
      return;
    }
    if (!done) gatherCrossings(row);
    if (!done && !emitPairs<NonZero>(runs) && !emitAligned<NonZero>(runs)) {
      runs = {runs_.data(), area_.x0, 16};
      emitCells<NonZero>(runs);
    }
  }
  runs.from(width, 0);
  if (runs.end) sink.rows(sink.context, row, runs_.data(), runs.end);
}

// The commonest rows of all, one after another: two chains, each through
// all four sub-scanlines. Each sub-scanline's interval lies between the
// two crossings (whichever is left: chains may cross, and a turning one's
// crossings need not be in order), and goes straight to the row's two
// ends. Stops before a row where a chain starts or ends, or one it does not
// take; returns the rows done.
template <bool NonZero>
std::int32_t CoverageScanner::scanTwoChains(std::int32_t row, std::int32_t lastStart, const RowSink& sink) {
#if defined(__SSE2__) || defined(_M_X64)
  const Chain c = active_[0], d = active_[1];
  // Non-zero: of opposite directions, so that the winding between is ±1.
  if (c.top > row << 2 || d.top > row << 2 || (NonZero && c.dir + d.dir != 0)) return 0;
  // Up to the next row where a chain starts, or one ends.
  std::int32_t until = row + 1;
  while (until <= lastStart && rowEdges_[std::size_t(until - area_.y0)] < 0) ++until;
  if (until > lastStart) until = area_.y1;
  until = std::min(until, std::min(c.bottom, d.bottom) >> 2);
  const std::int32_t* const cross = cross_.data();
  CoverageRun* const out = runs_.data();
  std::int32_t r = row;
  for (; r < until; ++r) {
    const std::int32_t sub0 = r << 2;
    __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cross + (c.base + sub0)));
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cross + (d.base + sub0)));
    order(u, v);
    std::int32_t loMin, loMax, hiMin, hiMax;
    liveExtremes(u, v, loMin, loMax, hiMin, hiMax);
    const std::int32_t a0 = loMin >> 2, a1 = loMax >> 2, b0 = (hiMin - 1) >> 2, b1 = (hiMax - 1) >> 2;
    RowEnds& rowEnds = *endsRoom(sink);
    if (rowEndsOf(u, v, a0, a1, b0, b1, sink.endsFrom, rowEnds)) {
      rowEnds.x += area_.x0;
      rowEnds.y = r;
      ++batched_;
      continue;
    }
    RunBuilder runs{out, area_.x0, 16};
    if (a1 < b0 && a1 - a0 <= 1 && b1 - b0 <= 1) {
      // As in emitEnds.
      const EndSums sums = endSums(u, v, 4 * a0 + 4, 4 * b1);
      const std::int32_t l0 = sums.l0, l = sums.l, r1 = sums.r1, rr = sums.v - 16 * b0;
      writeEnds(a0, a1, b0, b1, l0, l + ((16 - l0) & -(a1 - a0)), r1, rr - (r1 & -(b1 - b0)), 16, runs);
    } else {
      Ends ends{{}, {}, loMin, loMax, hiMin, hiMax, 16};
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ends.lo), u);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ends.hi), v);
      if (a1 < b0)
        emitWideEnds(ends, runs);
      else if (!emitOverlap(ends, runs))
        break;
    }
    if (runs.end) sink.rows(sink.context, r, out, runs.end);
  }
  return r - row;
#else
  (void)row, (void)lastStart, (void)sink;
  return 0;
#endif
}

// Next commonest: a few chains, two crossings on each sub-scanline, or
// none on some (the top and bottom rows of a shape, a chain ending where
// another starts). The left and right crossings are the least and
// greatest of each sub-scanline's. One pass over the chains gathers those
// and the counts that say whether the row is one.
bool CoverageScanner::emitTwoChains(bool nonZero, std::int32_t row, RunBuilder& runs) {
  const std::int32_t sub0 = row << 2;
  const std::int32_t* const cross = cross_.data();
  Ends ends;
  int live;  // a bit per sub-scanline with two crossings
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i subs = _mm_add_epi32(_mm_set1_epi32(sub0), _mm_set_epi32(3, 2, 1, 0));
  const __m128i none = _mm_set1_epi32(INT32_MAX);
  // The least crossing and the sum of all: of two, the other is the sum
  // less the least.
  __m128i lo = none, sum = _mm_setzero_si128(), count = sum, winding = sum;
#else
  std::int32_t count[4] = {}, winding[4] = {};
  std::fill_n(ends.lo, 4, INT32_MAX);
  std::fill_n(ends.hi, 4, 0);
#endif
  for (const Chain& e : active_) {
    const std::int32_t* at = cross + (e.base + sub0);
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i crossing = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // The sub-scanlines it crosses: top <= s < bottom.
    const __m128i on =
        _mm_andnot_si128(_mm_cmpgt_epi32(_mm_set1_epi32(e.top), subs), _mm_cmpgt_epi32(_mm_set1_epi32(e.bottom), subs));
    count = _mm_sub_epi32(count, on);
    if (nonZero) winding = _mm_add_epi32(winding, _mm_and_si128(on, _mm_set1_epi32(e.dir)));
    const __m128i candidate = _mm_or_si128(_mm_and_si128(on, crossing), _mm_andnot_si128(on, none));
    lo = _mm_xor_si128(lo, _mm_and_si128(_mm_xor_si128(lo, candidate), _mm_cmpgt_epi32(lo, candidate)));
    sum = _mm_add_epi32(sum, _mm_and_si128(crossing, on));
#else
    for (int k = 0; k < 4; ++k)
      if (sub0 + k >= e.top && sub0 + k < e.bottom) {
        ++count[k], winding[k] += e.dir;
        ends.lo[k] = std::min(ends.lo[k], at[k]), ends.hi[k] = std::max(ends.hi[k], at[k]);
      }
#endif
  }
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i two = _mm_cmpeq_epi32(count, _mm_set1_epi32(2));
  live = _mm_movemask_ps(_mm_castsi128_ps(two));
  if ((live | _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(count, _mm_setzero_si128())))) != 0xF) return false;
  if (nonZero && _mm_movemask_epi8(_mm_cmpeq_epi32(winding, _mm_setzero_si128())) != 0xFFFF) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ends.lo), lo);
  // 0 where there are none (crossings are 0 or more: none in the greatest).
  _mm_storeu_si128(reinterpret_cast<__m128i*>(ends.hi), _mm_and_si128(_mm_sub_epi32(sum, lo), two));
#else
  live = 0;
  for (int k = 0; k < 4; ++k) {
    if ((count[k] != 0 && count[k] != 2) || (nonZero && winding[k] != 0)) return false;
    live |= (count[k] == 2) << k;
  }
#endif
  const std::int32_t* l = ends.lo;
  const std::int32_t* h = ends.hi;
  ends.loMin = std::min(std::min(l[0], l[1]), std::min(l[2], l[3]));
  ends.hiMax = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
  if (live == 0xF) {
    ends.loMax = std::max(std::max(l[0], l[1]), std::max(l[2], l[3]));
    ends.hiMin = std::min(std::min(h[0], h[1]), std::min(h[2], h[3]));
    ends.full = 16;
  } else {
    ends.loMax = 0, ends.hiMin = INT32_MAX, ends.full = 0;
    for (int k = 0; k < 4; ++k)
      if (live >> k & 1) ends.loMax = std::max(ends.loMax, l[k]), ends.hiMin = std::min(ends.hiMin, h[k]), ends.full += 4;
  }
  return emitEnds(ends, runs);
}

// Even-odd rows of a few chains and four crossings on sub-scanlines (a dent),
// two on the others (where the dent begins or ends), where the two
// intervals stay apart: the first intervals' right ends all in pixels left
// of those of the second ones' left ends. A sub-scanline of one interval
// has it cut in two at the pixel edge between. Then the row is two rows of
// two ends each. Every chain's crossings go into four lanes kept sorted,
// the least four of each sub-scanline.
template <bool NonZero>
bool CoverageScanner::emitTwoIntervals(std::int32_t row, RunBuilder& runs, std::int32_t endsFrom, RowEnds* ends,
                                       int& endsCount) {
#if defined(__SSE2__) || defined(_M_X64)
  const std::int32_t sub0 = row << 2;
  const std::int32_t* const cross = cross_.data();
  const __m128i subs = _mm_add_epi32(_mm_set1_epi32(sub0), _mm_set_epi32(3, 2, 1, 0));
  const __m128i none = _mm_set1_epi32(INT32_MAX);
  __m128i s0 = none, s1 = none, s2 = none, s3 = none, count = _mm_setzero_si128();
  for (const Chain& e : active_) {
    const __m128i on =
        _mm_andnot_si128(_mm_cmpgt_epi32(_mm_set1_epi32(e.top), subs), _mm_cmpgt_epi32(_mm_set1_epi32(e.bottom), subs));
    count = _mm_sub_epi32(count, on);
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cross + (e.base + sub0)));
    // Non-zero: the chain's direction rides in the lowest bit, sorted along.
    if (NonZero) c = _mm_or_si128(_mm_slli_epi32(c, 1), _mm_set1_epi32(e.dir > 0));
    __m128i v = _mm_or_si128(_mm_and_si128(on, c), _mm_andnot_si128(on, none));
    order(s0, v);
    order(s1, v);
    order(s2, v);
    order(s3, v);
  }
  const int four = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(count, _mm_set1_epi32(4))));
  const int two = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(count, _mm_set1_epi32(2))));
  if ((four | two) != 0xF || four == 0) return false;
  if (NonZero) {
    // Where the directions alternate along each sub-scanline, the winding
    // goes 0, ±1, 0, ±1, 0: the same two intervals as even-odd's. (Equal
    // columns may sort either way: the interval between is empty.)
    const __m128i one = _mm_set1_epi32(1), twoLanes = _mm_cmpeq_epi32(count, _mm_set1_epi32(2));
    const __m128i flip01 = _mm_xor_si128(s0, s1), flip123 = _mm_and_si128(_mm_xor_si128(s1, s2), _mm_xor_si128(s2, s3));
    const __m128i alternate = _mm_and_si128(_mm_and_si128(flip01, _mm_or_si128(flip123, twoLanes)), one);
    if (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alternate, one))) != 0xF) return false;
    auto column = [&](__m128i v) {
      const __m128i absent = _mm_cmpeq_epi32(v, none);
      return _mm_or_si128(_mm_and_si128(absent, none), _mm_andnot_si128(absent, _mm_srai_epi32(v, 1)));
    };
    s0 = column(s0), s1 = column(s1), s2 = column(s2), s3 = column(s3);
  }
  // Where the two intervals do not stay apart (the notch's tip, or its
  // sides sharing pixels with the outer ones): the outer interval's two
  // ends and the notch between, each pixel of those from the intervals
  // directly, full coverage between.
  auto notched = [&]() {
    const __m128i twoLanes = _mm_cmpeq_epi32(count, _mm_set1_epi32(2));
    const __m128i outerHi = _mm_or_si128(_mm_and_si128(twoLanes, s1), _mm_andnot_si128(twoLanes, s3));
    const __m128i gapLo = _mm_andnot_si128(twoLanes, s1), gapHi = _mm_andnot_si128(twoLanes, s2);  // none: [0, 0)
    std::int32_t loMin, loMax, hiMin, hiMax, gapMin, gapMax, unused0, unused1;
    extremes(s0, outerHi, loMin, loMax, hiMin, hiMax);
    extremes(_mm_or_si128(gapLo, _mm_and_si128(twoLanes, none)), gapHi, gapMin, unused0, unused1, gapMax);
    const std::int32_t a0 = loMin >> 2, a1 = loMax >> 2, b0 = (hiMin - 1) >> 2, b1 = (hiMax - 1) >> 2;
    const std::int32_t g0 = std::max(gapMin >> 2, a1 + 1), g1 = std::min((gapMax - 1) >> 2, b0 - 1);
    if (a1 >= b0 ? b1 - a0 >= kOverlapPixels
                 : a1 - a0 >= kOverlapPixels || b1 - b0 >= kOverlapPixels || g1 - g0 >= kOverlapPixels)
      return false;
    auto pixel = [&](std::int32_t p) {
      const __m128i from = _mm_set1_epi32(4 * p), to = _mm_add_epi32(from, _mm_set1_epi32(4));
      __m128i d = _mm_sub_epi32(positive(_mm_sub_epi32(least(outerHi, to), most(s0, from))),
                                positive(_mm_sub_epi32(least(gapHi, to), most(gapLo, from))));
      d = _mm_add_epi32(d, _mm_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2)));
      return std::uint32_t(_mm_cvtsi128_si32(_mm_add_epi32(d, _mm_shuffle_epi32(d, _MM_SHUFFLE(2, 3, 0, 1)))));
    };
    if (a1 >= b0) {
      for (std::int32_t p = a0; p <= b1; ++p) runs.from(p, pixel(p));
    } else {
      for (std::int32_t p = a0; p <= a1; ++p) runs.from(p, pixel(p));
      runs.from(a1 + 1, 16);
      for (std::int32_t p = g0; p <= g1; ++p) runs.from(p, pixel(p));
      if (g0 <= g1) runs.from(g1 + 1, 16);
      for (std::int32_t p = b0; p <= b1; ++p) runs.from(p, pixel(p));
    }
    runs.from(b1 + 1, 0);
    return true;
  };
  Ends a, b;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(a.lo), s0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(a.hi), s1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(b.lo), s2);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(b.hi), s3);
  if (two) {
    // The pixel edge right of the first intervals' right ends.
    std::int32_t cut = 0;
    for (int k = 0; k < 4; ++k)
      if (four >> k & 1) cut = std::max(cut, 4 * ((a.hi[k] - 1) >> 2) + 4);
    for (int k = 0; k < 4; ++k) {
      if (!(two >> k & 1)) continue;
      if (a.lo[k] >= cut || a.hi[k] <= cut) return notched();
      b.hi[k] = a.hi[k], a.hi[k] = cut, b.lo[k] = cut;
    }
  }
  for (Ends* ends : {&a, &b}) {
    const std::int32_t* l = ends->lo;
    const std::int32_t* h = ends->hi;
    ends->loMin = std::min(std::min(l[0], l[1]), std::min(l[2], l[3]));
    ends->loMax = std::max(std::max(l[0], l[1]), std::max(l[2], l[3]));
    ends->hiMin = std::min(std::min(h[0], h[1]), std::min(h[2], h[3]));
    ends->hiMax = std::max(std::max(h[0], h[1]), std::max(h[2], h[3]));
    ends->full = 16;
  }
  if ((b.loMin >> 2) <= ((a.hiMax - 1) >> 2)) return notched();
  // Two rows of ends, a pixel or more apart (so that no run would join the
  // two), where the sink takes them.
  auto asEnds = [&](const Ends& i, RowEnds& out) {
    return rowEndsOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(i.lo)),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(i.hi)), i.loMin >> 2, i.loMax >> 2,
                     (i.hiMin - 1) >> 2, (i.hiMax - 1) >> 2, endsFrom, out);
  };
  if (asEnds(a, ends[0]) && asEnds(b, ends[1]) && ends[1].x > ends[0].x + ends[0].n) {
    ends[0].x += area_.x0, ends[1].x += area_.x0;
    endsCount = 2;
    return true;
  }
  RunBuilder second{runs.runs, runs.x0, runs.weight};
  if (!emitEndsApart(a, runs)) return notched();
  second.runs += runs.end;
  if (!emitEndsApart(b, second)) {
    runs = {runs.runs, runs.x0, runs.weight};
    return notched();
  }
  // Where the two meet in neighbouring pixels of one coverage, one run.
  CoverageRun* out = runs.runs + runs.end;
  std::int32_t joined = 0;
  if (runs.end > 0 && second.end > 0 && out[-1].x + out[-1].n == out[0].x && out[-1].cover == out[0].cover) {
    out[-1].n += out[0].n;
    std::copy(out + 1, out + second.end, out);
    joined = 1;
  }
  runs.end += second.end - joined;
  runs.start = second.start;
  runs.count = second.count;
  return true;
#else
  (void)row, (void)runs;
  return false;
#endif
}

// From the row's ends. Called first in a row, with no runs built yet; false
// only where the ends overlap over too many pixels.
inline bool CoverageScanner::emitEnds(const Ends& ends, RunBuilder& runs) {
  const std::int32_t* lo = ends.lo;
  const std::int32_t* hi = ends.hi;
  const std::int32_t a0 = ends.loMin >> 2, a1 = ends.loMax >> 2;
  const std::int32_t b0 = (ends.hiMin - 1) >> 2, b1 = (ends.hiMax - 1) >> 2;
  if (a1 >= b0) return emitOverlap(ends, runs);
  if (a1 - a0 > 1 || b1 - b0 > 1) {
    Ends copy = ends;  // so that the caller's need not live in memory
    emitWideEnds(copy, runs);
    return true;
  }
  // Mostly so: one or two pixels at each end. Within one pixel each end
  // leaves 1..4 of its sub-scanline's samples; over two, an end's inner
  // pixel holds what its outer one leaves. Samples inside: l over the left
  // end, l0 in its first pixel; r over the right end, r1 in its last. A
  // sub-scanline without an interval adds to none but l (by INT32_MAX: a
  // sum that wraps, and is taken back).
  const std::uint32_t none = std::uint32_t(4 - ends.full / 4) * (std::uint32_t(4 * a0 + 4) - INT32_MAX);
#if defined(__SSE2__) || defined(_M_X64)
  const EndSums sums = endSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 4 * a0 + 4, 4 * b1);
  const std::int32_t l0 = sums.l0, l = std::int32_t(std::uint32_t(sums.l) - none), r1 = sums.r1;
  const std::int32_t r = sums.v - ends.full * b0;
#else
  auto positive = [](std::int32_t v) { return v & ~(v >> 31); };
  std::uint32_t sum = 0;
  for (int k = 0; k < 4; ++k) sum += std::uint32_t(4 * a0 + 4) - std::uint32_t(lo[k]);
  const std::int32_t l = std::int32_t(sum - none);
  const std::int32_t r = hi[0] + hi[1] + hi[2] + hi[3] - ends.full * b0;
  const std::int32_t l0 = positive(4 * a0 + 4 - lo[0]) + positive(4 * a0 + 4 - lo[1]) +
                          positive(4 * a0 + 4 - lo[2]) + positive(4 * a0 + 4 - lo[3]);
  const std::int32_t r1 = positive(hi[0] - 4 * b1) + positive(hi[1] - 4 * b1) + positive(hi[2] - 4 * b1) +
                          positive(hi[3] - 4 * b1);
#endif
  writeEnds(a0, a1, b0, b1, l0, l + ((ends.full - l0) & -(a1 - a0)), r1, r - (r1 & -(b1 - b0)), ends.full, runs);
  return true;
}

// emitEnds for the rarer rows, kept out of the callers' loops.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool CoverageScanner::emitEndsApart(const Ends& ends, RunBuilder& runs) {
  return emitEnds(ends, runs);
}

// The runs of a row with one or two pixels at each end: a0 .. a1 on the
// left, b0 .. b1 on the right, l0 and r1 samples inside in the outer
// pixels, inner0 and inner1 in the inner ones (where there are two), `full`
// in those between. Coverage grows over the left end and shrinks over the
// right one, so only an end's inner pixel can be full (and join the run
// between), and equal coverage can only meet where the two ends touch.
inline void CoverageScanner::writeEnds(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1,
                                       std::int32_t l0, std::int32_t inner0, std::int32_t r1, std::int32_t inner1,
                                       std::int32_t full, RunBuilder& runs) {
  const std::int32_t nl = (a1 - a0) + (inner0 < full), nr = (b1 - b0) + (inner1 < full);  // partial pixels
  const std::int32_t fullStart = a0 + nl, fullEnd = b1 + 1 - nr;
  // Written without branches but where the ends meet (the ends' widths
  // vary from row to row too much to predict); runs past the ones kept are
  // overwritten or left past the end (the row's buffer holds 2 * width + 2 runs; here width is at
  // least 2).
  CoverageRun* out = runs.runs;
  const std::int32_t x0 = runs.x0;
  out[0] = {x0 + a0, 1, std::uint32_t(l0) * 16};
  out[1] = {x0 + a1, 1, std::uint32_t(inner0) * 16};
  std::int32_t m = nl;
  out[m] = {x0 + fullStart, fullEnd - fullStart, std::uint32_t(full) * 16};
  m += fullEnd > fullStart;
  const std::int32_t first = nr == 2 ? inner1 : r1;  // the outer pixel's, if the inner one is full
  if (fullEnd == fullStart && inner0 == inner1) {
    // The ends meet in two pixels of equal coverage.
    ++out[m - 1].n;
    out[m] = {x0 + b1, 1, std::uint32_t(r1) * 16};
    m += nr - 1;
  } else {
    out[m] = {x0 + fullEnd, 1, std::uint32_t(first) * 16};
    out[m + 1] = {x0 + b1, 1, std::uint32_t(r1) * 16};
    m += nr;
  }
  runs.end = m;
  runs.start = b1 + 1;
  runs.count = 0;
}

// Ends over more pixels: a few pixels at either end, each with at least one
// sample inside, and all in a row: a pixel joins the run before it where
// the coverage is the same.
void CoverageScanner::emitWideEnds(const Ends& ends, RunBuilder& runs) {
  const std::int32_t* lo = ends.lo;
  const std::int32_t* hi = ends.hi;
  const std::int32_t a0 = ends.loMin >> 2, a1 = ends.loMax >> 2;
  const std::int32_t b0 = (ends.hiMin - 1) >> 2, b1 = (ends.hiMax - 1) >> 2;
  CoverageRun* next = runs.runs + runs.end;
  CoverageRun* const first = next;
  const std::int32_t x0 = runs.x0;
  CoverageRun none{0, 0, ~0u};
  CoverageRun* last = &none;
  auto put = [&](std::int32_t p, std::int32_t n, std::uint32_t count) {
    bool same = last->cover == count * 16;
    *next = {x0 + p, n, count * 16};
    last->n += same ? n : 0;
    last = same ? last : next;
    next += !same;
  };
#if defined(__SSE2__) || defined(_M_X64)
  // Four pixels at a time, lanes p .. p + 3. A sub-scanline's samples in
  // pixel q of the left end, clamp(4 q + 4 - lo, 0, 4), are F(4 q + 4) -
  // F(4 q) for F(t) = max(t - lo, 0); on the right end clamp(hi - 4 q, 0,
  // 4) = H(4 q) - H(4 q + 4) for H(t) = max(hi - t, 0). So one sum over the
  // sub-scanlines per lane, less its neighbour's.
  const __m128i steps = _mm_set_epi32(12, 8, 4, 0);
  alignas(16) std::int32_t n[4];
  std::int32_t below = 0;  // F at the block's left side (nothing left of a0)
  for (std::int32_t p = a0; p <= a1; p += 4) {
    const __m128i at = _mm_add_epi32(_mm_set1_epi32(4 * p + 4), steps);
    __m128i f = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) f = _mm_add_epi32(f, positive(_mm_sub_epi32(at, _mm_set1_epi32(lo[k]))));
    _mm_store_si128(reinterpret_cast<__m128i*>(n),
                    _mm_sub_epi32(f, _mm_or_si128(_mm_slli_si128(f, 4), _mm_cvtsi32_si128(below))));
    below = _mm_cvtsi128_si32(_mm_shuffle_epi32(f, 3));
    for (int j = 0; j < 4 && p + j <= a1; ++j) put(p + j, 1, std::uint32_t(n[j]));
  }
  if (b0 > a1 + 1) put(a1 + 1, b0 - a1 - 1, std::uint32_t(ends.full));
  const __m128i his = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi));
  for (std::int32_t p = b0; p <= b1; p += 4) {
    const __m128i at = _mm_add_epi32(_mm_set1_epi32(4 * p), steps);
    __m128i h = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) h = _mm_add_epi32(h, positive(_mm_sub_epi32(_mm_set1_epi32(hi[k]), at)));
    // H at the block's right side: none where the end stops within it.
    std::int32_t above = 0;
    if (p + 3 < b1) {
      __m128i d = positive(_mm_sub_epi32(his, _mm_set1_epi32(4 * p + 16)));
      d = _mm_add_epi32(d, _mm_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2)));
      above = _mm_cvtsi128_si32(_mm_add_epi32(d, _mm_shuffle_epi32(d, _MM_SHUFFLE(2, 3, 0, 1))));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(n),
                    _mm_sub_epi32(h, _mm_or_si128(_mm_srli_si128(h, 4), _mm_slli_si128(_mm_cvtsi32_si128(above), 12))));
    for (int j = 0; j < 4 && p + j <= b1; ++j) put(p + j, 1, std::uint32_t(n[j]));
  }
#else
  for (std::int32_t p = a0; p <= a1; ++p) {
    std::int32_t n = 0;
    for (int k = 0; k < 4; ++k) n += std::clamp(4 * p + 4 - lo[k], 0, 4);
    put(p, 1, std::uint32_t(n));
  }
  if (b0 > a1 + 1) put(a1 + 1, b0 - a1 - 1, std::uint32_t(ends.full));
  for (std::int32_t p = b0; p <= b1; ++p) {
    std::int32_t n = 0;
    for (int k = 0; k < 4; ++k) n += std::clamp(hi[k] - 4 * p, 0, 4);
    put(p, 1, std::uint32_t(n));
  }
#endif
  runs.end += static_cast<std::int32_t>(next - first);
  runs.start = b1 + 1;
  runs.count = 0;
}

// Ends whose pixels overlap (a narrow row, or edges crossing in it), over
// at most kOverlapPixels: each pixel's samples from the intervals directly.

bool CoverageScanner::emitOverlap(const Ends& ends, RunBuilder& runs) {
  const std::int32_t a0 = ends.loMin >> 2, b1 = (ends.hiMax - 1) >> 2;
  if (b1 - a0 >= kOverlapPixels) return false;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends.lo));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ends.hi));
  for (std::int32_t p = a0; p <= b1; ++p) {
    // Per sub-scanline: min(hi, 4p + 4) - max(lo, 4p), if positive.
    const __m128i s = _mm_set1_epi32(4 * p), e = _mm_add_epi32(s, _mm_set1_epi32(4));
    const __m128i toLo = _mm_cmpgt_epi32(lo, s), toHi = _mm_cmpgt_epi32(hi, e);
    const __m128i from = _mm_or_si128(_mm_and_si128(toLo, lo), _mm_andnot_si128(toLo, s));
    const __m128i to = _mm_or_si128(_mm_and_si128(toHi, e), _mm_andnot_si128(toHi, hi));
    __m128i d = _mm_sub_epi32(to, from);
    d = _mm_andnot_si128(_mm_srai_epi32(d, 31), d);
    d = _mm_add_epi32(d, _mm_shuffle_epi32(d, _MM_SHUFFLE(1, 0, 3, 2)));
    d = _mm_add_epi32(d, _mm_shuffle_epi32(d, _MM_SHUFFLE(2, 3, 0, 1)));
    runs.from(p, std::uint32_t(_mm_cvtsi128_si32(d)));
  }
#else
  for (std::int32_t p = a0; p <= b1; ++p) {
    std::int32_t n = 0;
    for (int k = 0; k < 4; ++k) n += std::max(std::min(ends.hi[k], 4 * p + 4) - std::max(ends.lo[k], 4 * p), 0);
    runs.from(p, std::uint32_t(n));
  }
#endif
  runs.from(b1 + 1, 0);
  return true;
}

}  // namespace engine::render
