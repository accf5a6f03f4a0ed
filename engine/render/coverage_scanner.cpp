#include "engine/render/coverage_scanner.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace engine::render {

namespace {

// Exact for the clamped coordinates used here; the library calls for
// floor and ceil cost more than the rest of an edge.
std::int32_t ceilToInt(float v) {
  std::int32_t i = std::int32_t(v);
  return i + (float(i) < v);
}

std::int64_t toFixed(double v) {
  double d = v * 65536 + 0.5;
  std::int64_t i = std::int64_t(d);
  return i - (double(i) > d);
}

// Without a popcount instruction in the baseline x86-64 set, the library's
// version is a call.
std::uint32_t popcount16(std::uint32_t x) {
  x -= x >> 1 & 0x5555;
  x = (x & 0x3333) + (x >> 2 & 0x3333);
  x = (x + (x >> 4)) & 0x0F0F;
  return (x + (x >> 8)) & 0x1F;
}

}  // namespace

void CoverageScanner::begin(IntRect area, int samples) {
  area_ = area;
  samples_ = samples;
  shift_ = samples == 4 ? 2 : 0;
  edges_.clear();
}

void CoverageScanner::addEdge(Point a, Point b) {
  const float ss = float(samples_);
  std::int32_t dir = 1;
  if (a.y > b.y) std::swap(a, b), dir = -1;
  // Sub-scanline s samples at y = (s + 0.5) / ss.
  std::int32_t s0 = std::max(ceilToInt(a.y * ss - 0.5f), area_.y0 * samples_);
  std::int32_t s1 = std::min(ceilToInt(b.y * ss - 0.5f), area_.y1 * samples_);
  if (s0 >= s1) return;
  double dxdy = (double(b.x) - a.x) / (double(b.y) - a.y);
  dxdy = std::clamp(dxdy, -double(1 << 28), double(1 << 28));
  double y = (s0 + 0.5) / ss, x = (a.x + (y - a.y) * dxdy) * ss - 0.5;
  edges_.push_back({toFixed(x), toFixed(dxdy), s0, s1, dir, -1});
}

// Links the edges into lists by the pixel row they start in (a counting
// sort, without moving them); returns the last row any edge starts in.
std::int32_t CoverageScanner::bucketRows() {
  std::int32_t first = INT_MAX, last = INT_MIN;
  for (const Edge& e : edges_) first = std::min(first, e.top >> shift_), last = std::max(last, e.top >> shift_);
  rowEdges_.resize(std::size_t(area_.y1 - area_.y0));
  std::fill(rowEdges_.begin() + (first - area_.y0), rowEdges_.begin() + (last - area_.y0) + 1, -1);
  for (std::size_t i = 0; i < edges_.size(); ++i) {
    std::int32_t& head = rowEdges_[std::size_t((edges_[i].top >> shift_) - area_.y0)];
    edges_[i].next = head;
    head = std::int32_t(i);
  }
  firstRow_ = first;
  return last;
}

void CoverageScanner::scanRows(FillRule rule, RowSink sink, void* context) {
  if (edges_.empty()) return;
  if (rule == FillRule::NonZero)
    scanRule<true>(sink, context);
  else
    scanRule<false>(sink, context);
}

template <bool NonZero>
void CoverageScanner::scanRule(RowSink sink, void* context) {
  const std::int32_t lastStart = bucketRows();
  const std::size_t width = std::size_t(area_.x1 - area_.x0);
  if (NonZero)
    windings_.resize(width * 16);
  else
    flips_.resize(width);
  marked_.resize(width / 64 + 1);
  active_.clear();
  for (std::int32_t row = firstRow_; row < area_.y1; ++row) {
    if (active_.empty()) {
      while (row <= lastStart && rowEdges_[std::size_t(row - area_.y0)] < 0) ++row;
      if (row > lastStart) break;
    }
    if (row <= lastStart)
      for (std::int32_t i = rowEdges_[std::size_t(row - area_.y0)]; i >= 0; i = edges_[std::size_t(i)].next)
        active_.push_back(edges_[std::size_t(i)]);
    crossRow<NonZero>(row);
    emitRow<NonZero>(row, sink, context);
  }
  active_.clear();
}

// Marks the crossings of the row's sub-scanlines and retires the edges
// that end in it.
template <bool NonZero>
void CoverageScanner::crossRow(std::int32_t row) {
  const std::int32_t sub0 = row << shift_, sub1 = sub0 + samples_;
  for (std::size_t i = 0; i < active_.size();) {
    Edge& e = active_[i];
    std::int64_t x = e.x;
    for (std::int32_t s = std::max(e.top, sub0), end = std::min(e.bottom, sub1); s < end; ++s) {
      mark<NonZero>(x, s - sub0, e.dir);
      x += e.step;
    }
    if (e.bottom <= sub1) {
      e = active_.back();
      active_.pop_back();
    } else {
      e.x = x;
      ++i;
    }
  }
}

// A crossing at fixed-point sample column x turns the samples from
// ceil(x) rightwards; left of the area it turns the whole row, right of it
// nothing.
template <bool NonZero>
void CoverageScanner::mark(std::int64_t x, std::int32_t sub, std::int32_t dir) {
  std::int64_t at = ((x + 0xFFFF) >> 16) - (std::int64_t(area_.x0) << shift_);
  if (at >= std::int64_t(area_.x1 - area_.x0) << shift_) return;
  std::int32_t c = at < 0 ? 0 : std::int32_t(at);
  std::int32_t cell = c >> shift_, bit = sub << 2 | (c & (samples_ - 1));
  if constexpr (NonZero)
    windings_[std::size_t(cell) * 16 + std::size_t(bit)] += dir;
  else
    flips_[std::size_t(cell)] ^= std::uint16_t(1u << bit);
  std::int32_t word = cell >> 6;
  marked_[std::size_t(word)] |= std::uint64_t(1) << (cell & 63);
  firstWord_ = std::min(firstWord_, word);
  lastWord_ = std::max(lastWord_, word);
}

template <bool NonZero>
void CoverageScanner::emitRow(std::int32_t row, RowSink sink, void* context) {
  const std::int32_t width = area_.x1 - area_.x0;
  const std::uint32_t weight = samples_ == 4 ? 16 : 64;  // a low-quality sample fills its row of 4
  std::int32_t runStart = 0;
  std::uint32_t runCover = 0;
  auto coverFrom = [&](std::int32_t p, std::uint32_t cover) {
    if (cover == runCover) return;
    if (runCover) runs_.push_back({area_.x0 + runStart, p - runStart, runCover * weight});
    runStart = p;
    runCover = cover;
  };
  std::uint32_t inside = 0;  // even-odd: the samples inside right of the last cell, as flip bits
  std::int32_t winding[4] = {0, 0, 0, 0};
  runs_.clear();
  for (std::int32_t w = firstWord_; w <= lastWord_; ++w) {
    std::uint64_t bits = marked_[std::size_t(w)];
    marked_[std::size_t(w)] = 0;
    for (; bits; bits &= bits - 1) {
      std::int32_t p = w * 64 + std::countr_zero(bits);
      std::uint32_t cover = 0, after = 0;
      if constexpr (NonZero) {
        std::int32_t* d = &windings_[std::size_t(p) * 16];
        for (int r = 0; r < 4; ++r) {
          for (int j = 0; j < 4; ++j) {
            winding[r] += d[r * 4 + j];
            d[r * 4 + j] = 0;
            cover += winding[r] != 0;
          }
          after += winding[r] != 0 ? 4 : 0;
        }
      } else {
        // Prefix parity within each sub-scanline's 4 bits.
        std::uint32_t t = flips_[std::size_t(p)];
        flips_[std::size_t(p)] = 0;
        t ^= t << 1 & 0xEEEE;
        t ^= t << 2 & 0xCCCC;
        cover = popcount16(t ^ inside);
        inside ^= (t >> 3 & 0x1111) * 0xF;
        after = popcount16(inside);
      }
      coverFrom(p, cover);
      coverFrom(p + 1, after);
    }
  }
  firstWord_ = INT_MAX;
  lastWord_ = -1;
  coverFrom(width, 0);
  if (!runs_.empty()) sink(context, row, runs_.data(), int(runs_.size()));
}

}  // namespace engine::render
