// The general path, for the rows the direct paths leave (more edges, or
// crossings that do not pair up): the sub-scanlines' crossings gathered,
// sorted and turned into intervals, or marked in cells and swept.
#include <algorithm>
#include <bit>

#include "engine/render/coverage_rows.h"

namespace engine::render {

// Collects the crossings of the row's four sub-scanlines from the active
// chains.
// Every chain writes a crossing on all four sub-scanlines and keeps only
// those it crosses: no branches on where it starts and ends, which vary.
void CoverageScanner::gatherCrossings(std::int32_t row) {
  const std::int32_t sub0 = row << 2;
  const std::size_t stride = active_.size();
  if (crossings_.size() < stride * 4) crossings_.resize(stride * 4);
  Crossing* const b0 = crossings_.data();
  Crossing* const b1 = b0 + stride;
  Crossing* const b2 = b1 + stride;
  Crossing* const b3 = b2 + stride;
  int c0 = 0, c1 = 0, c2 = 0, c3 = 0;
  const std::int32_t* const cross = cross_.data();
  for (const Chain& c : active_) {
    const std::int32_t* at = cross + (c.base + sub0);
    b0[c0] = {at[0], c.dir};
    b1[c1] = {at[1], c.dir};
    b2[c2] = {at[2], c.dir};
    b3[c3] = {at[3], c.dir};
    c0 += c.top <= sub0 && c.bottom > sub0;
    c1 += c.top <= sub0 + 1 && c.bottom > sub0 + 1;
    c2 += c.top <= sub0 + 2 && c.bottom > sub0 + 2;
    c3 += c.top <= sub0 + 3 && c.bottom > sub0 + 3;
  }
  stride_ = stride;
  counts_[0] = c0, counts_[1] = c1, counts_[2] = c2, counts_[3] = c3;
}

// One sub-scanline per row: the active chains kept in the order of their
// crossings (nearly so from one row to the next, so sorting them is cheap),
// and so the crossings gathered.
void CoverageScanner::gatherInOrder(std::int32_t row) {
  const std::int32_t* const cross = cross_.data();
  auto at = [&](const Chain& c) { return cross[c.base + row]; };
  for (std::size_t i = 1; i < active_.size(); ++i) {
    if (at(active_[i - 1]) <= at(active_[i])) continue;
    const Chain c = active_[i];
    std::size_t j = i;
    for (; j > 0 && at(active_[j - 1]) > at(c); --j) active_[j] = active_[j - 1];
    active_[j] = c;
  }
  if (crossings_.size() < active_.size()) crossings_.resize(active_.size());
  Crossing* out = crossings_.data();
  for (std::size_t i = 0; i < active_.size(); ++i) out[i] = {at(active_[i]), active_[i].dir};
  stride_ = active_.size();
  counts_[0] = int(active_.size());
}

namespace {

// Without a popcount instruction in the baseline x86-64 set, the library's
// version is a call.
std::uint32_t popcount16(std::uint32_t x) {
  x -= x >> 1 & 0x5555;
  x = (x & 0x3333) + (x >> 2 & 0x3333);
  x = (x + (x >> 4)) & 0x0F0F;
  return (x + (x >> 8)) & 0x1F;
}

template <class Crossing>
void sortCrossings(Crossing* c, int n) {
  if (n > 16) {
    std::sort(c, c + n, [](const Crossing& l, const Crossing& r) { return l.at < r.at; });
    return;
  }
  for (int i = 1; i < n; ++i) {
    Crossing v = c[i];
    int j = i;
    for (; j > 0 && c[j - 1].at > v.at; --j) c[j] = c[j - 1];
    c[j] = v;
  }
}

template <bool NonZero>
bool insideAfter(std::int32_t winding) {
  return NonZero ? winding != 0 : (winding & 1) != 0;
}

// Turns one sub-scanline's sorted crossings into its intervals inside,
// [lo, hi) each, none empty, none touching the next; `end` closes one
// left open. Returns their number, or -1 past `cap`.
template <bool NonZero, class Crossing>
int intervals(const Crossing* c, int n, std::int32_t end, std::int32_t* lo, std::int32_t* hi, int cap) {
  int m = 0;
  std::int32_t winding = 0, from = 0;
  for (int i = 0; i <= n; ++i) {
    bool was = insideAfter<NonZero>(winding);
    std::int32_t at = end;
    if (i < n) {
      winding += NonZero ? c[i].dir : 1;
      if (insideAfter<NonZero>(winding) == was) continue;
      at = c[i].at;
      if (!was) {
        from = at;
        continue;
      }
    } else if (!was) {
      break;
    }
    if (from == at) continue;
    if (m > 0 && hi[m - 1] == from) {
      hi[m - 1] = at;
      continue;
    }
    if (m == cap) return -1;
    lo[m] = from, hi[m] = at, ++m;
  }
  return m;
}

}  // namespace

// One sample per pixel: the intervals are the runs.
template <bool NonZero>
void CoverageScanner::emitLow(RunBuilder& runs) {
  const Crossing* c = crossings_.data();
  std::int32_t winding = 0, from = 0;
  for (int i = 0; i < counts_[0]; ++i) {
    bool was = insideAfter<NonZero>(winding);
    winding += NonZero ? c[i].dir : 1;
    if (insideAfter<NonZero>(winding) == was) continue;
    if (!was) {
      from = c[i].at;
    } else if (from < c[i].at) {
      runs.from(from, 1);
      runs.from(c[i].at, 0);
    }
  }
  if (insideAfter<NonZero>(winding)) runs.from(from, 1);
}

// The commonest row: two crossings on each sub-scanline, the left ones in
// pixels left of those of the right ones. Then the row is those pixels of
// partial coverage with full coverage between.
template <bool NonZero>
bool CoverageScanner::emitPairs(RunBuilder& runs) const {
  if ((counts_[0] ^ 2) | (counts_[1] ^ 2) | (counts_[2] ^ 2) | (counts_[3] ^ 2)) return false;
  const Crossing* c = crossings_.data();
  const std::size_t stride = stride_;
  Ends ends;
  for (int k = 0; k < 4; ++k) {
    const Crossing* p = c + std::size_t(k) * stride;
    if (NonZero && p[0].dir + p[1].dir != 0) return false;
    ends.lo[k] = std::min(p[0].at, p[1].at), ends.hi[k] = std::max(p[0].at, p[1].at);
  }
  ends.loMin = std::min(std::min(ends.lo[0], ends.lo[1]), std::min(ends.lo[2], ends.lo[3]));
  ends.loMax = std::max(std::max(ends.lo[0], ends.lo[1]), std::max(ends.lo[2], ends.lo[3]));
  ends.hiMin = std::min(std::min(ends.hi[0], ends.hi[1]), std::min(ends.hi[2], ends.hi[3]));
  ends.hiMax = std::max(std::max(ends.hi[0], ends.hi[1]), std::max(ends.hi[2], ends.hi[3]));
  ends.full = 16;
  return emitEndsApart(ends, runs);
}

// The row's runs straight from the sub-scanlines' intervals, when they
// line up: as many on each sub-scanline, and the pixels holding the j-th
// intervals' left ends all left of those holding their right ends, all left
// of the next intervals' left ends. Between those pixels coverage is full
// or none.
template <bool NonZero>
bool CoverageScanner::emitAligned(RunBuilder& runs) {
  constexpr int kCap = 8;
  std::int32_t lo[4][kCap], hi[4][kCap];
  const std::int32_t width = (area_.x1 - area_.x0) << 2;
  int m = 0;
  for (int k = 0; k < 4; ++k) {
    Crossing* c = crossings_.data() + std::size_t(k) * stride_;
    if (counts_[k] > 2 * kCap) return false;
    sortCrossings(c, counts_[k]);
    int mk = intervals<NonZero>(c, counts_[k], width, lo[k], hi[k], kCap);
    if (mk < 0 || (k > 0 && mk != m)) return false;
    m = mk;
  }
  std::int32_t previous = -1;  // the pixel of the last right end
  for (int j = 0; j < m; ++j) {
    std::int32_t loMin = lo[0][j], loMax = loMin, hiMin = hi[0][j], hiMax = hiMin;
    for (int k = 1; k < 4; ++k) {
      loMin = std::min(loMin, lo[k][j]), loMax = std::max(loMax, lo[k][j]);
      hiMin = std::min(hiMin, hi[k][j]), hiMax = std::max(hiMax, hi[k][j]);
    }
    std::int32_t a0 = loMin >> 2, a1 = loMax >> 2, b0 = (hiMin - 1) >> 2, b1 = (hiMax - 1) >> 2;
    if (a0 <= previous || a1 >= b0) return false;
    for (std::int32_t p = a0; p <= a1; ++p) {
      std::int32_t n = 0;
      for (int k = 0; k < 4; ++k) n += std::clamp(4 * p + 4 - lo[k][j], 0, 4);
      runs.from(p, std::uint32_t(n));
    }
    runs.from(a1 + 1, 16);
    for (std::int32_t p = b0; p <= b1; ++p) {
      std::int32_t n = 0;
      for (int k = 0; k < 4; ++k) n += std::clamp(hi[k][j] - 4 * p, 0, 4);
      runs.from(p, std::uint32_t(n));
    }
    runs.from(b1 + 1, 0);
    previous = b1;
  }
  return true;
}

template <bool NonZero>
void CoverageScanner::mark(std::int32_t at, std::int32_t sub, std::int32_t dir) {
  std::int32_t cell = at >> 2, bit = sub << 2 | (at & 3);
  if constexpr (NonZero)
    windings_[std::size_t(cell) * 16 + std::size_t(bit)] += dir;
  else
    flips_[std::size_t(cell)] ^= std::uint16_t(1u << bit);
  std::int32_t word = cell >> 6;
  marked_[std::size_t(word)] |= std::uint64_t(1) << (cell & 63);
  firstWord_ = std::min(firstWord_, word);
  lastWord_ = std::max(lastWord_, word);
}

// Any row: each crossing marks its cell; between the marked cells coverage
// stays what the last one left.
template <bool NonZero>
void CoverageScanner::emitCells(RunBuilder& runs) {
  const std::size_t width = std::size_t(area_.x1 - area_.x0);
  if (NonZero) {
    if (windings_.size() < width * 16) windings_.resize(width * 16);
  } else if (flips_.size() < width) {
    flips_.resize(width);
  }
  if (marked_.size() < width / 64 + 1) marked_.resize(width / 64 + 1);
  for (int k = 0; k < 4; ++k) {
    const Crossing* c = crossings_.data() + std::size_t(k) * stride_;
    for (int i = 0; i < counts_[k]; ++i)
      if (c[i].at < std::int32_t(width) << 2) mark<NonZero>(c[i].at, k, c[i].dir);
  }
  std::uint32_t inside = 0;  // even-odd: the samples inside right of the last cell, as flip bits
  std::int32_t winding[4] = {0, 0, 0, 0};
  for (std::int32_t w = firstWord_; w <= lastWord_; ++w) {
    std::uint64_t bits = marked_[std::size_t(w)];
    marked_[std::size_t(w)] = 0;
    for (; bits; bits &= bits - 1) {
      std::int32_t p = w * 64 + std::countr_zero(bits);
      std::uint32_t count = 0, after = 0;
      if constexpr (NonZero) {
        std::int32_t* d = &windings_[std::size_t(p) * 16];
        for (int r = 0; r < 4; ++r) {
          for (int j = 0; j < 4; ++j) {
            winding[r] += d[r * 4 + j];
            d[r * 4 + j] = 0;
            count += winding[r] != 0;
          }
          after += winding[r] != 0 ? 4 : 0;
        }
      } else {
        // Prefix parity within each sub-scanline's 4 bits.
        std::uint32_t t = flips_[std::size_t(p)];
        flips_[std::size_t(p)] = 0;
        t ^= t << 1 & 0xEEEE;
        t ^= t << 2 & 0xCCCC;
        count = popcount16(t ^ inside);
        inside ^= (t >> 3 & 0x1111) * 0xF;
        after = popcount16(inside);
      }
      runs.from(p, count);
      runs.from(p + 1, after);
    }
  }
  firstWord_ = INT32_MAX;
  lastWord_ = -1;
}

template void CoverageScanner::emitLow<false>(RunBuilder&);
template void CoverageScanner::emitLow<true>(RunBuilder&);
template bool CoverageScanner::emitPairs<false>(RunBuilder&) const;
template bool CoverageScanner::emitPairs<true>(RunBuilder&) const;
template bool CoverageScanner::emitAligned<false>(RunBuilder&);
template bool CoverageScanner::emitAligned<true>(RunBuilder&);
template void CoverageScanner::emitCells<false>(RunBuilder&);
template void CoverageScanner::emitCells<true>(RunBuilder&);

}  // namespace engine::render
