#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/render/coverage_run.h"

namespace engine::render {

enum class FillRule : std::uint8_t { EvenOdd, NonZero };

// Counts, for every pixel of an area, the sample points inside a set of
// edges: a grid of samples x samples per pixel (4 or 1), sample (i, j) at
// ((i + 0.5) / samples, (j + 0.5) / samples) within the pixel, a sample on an
// edge counting as right of it. Hands each pixel row over as runs of equal
// coverage, left to right, coverage = share of samples inside times 256.
//
// Edges added one after another that continue each other (the same
// direction, one starting where the other ends, as a flattened curve's do)
// form chains. As the scan reaches a chain, its crossings of all its
// sub-scanlines are laid out in a row of their own, edge after edge: a row
// takes a chain's four crossings with one load, wherever its edges meet.
// Rows crossed by two chains, one after another, go from their crossings
// straight to their two ends (pixel by pixel where those overlap); so do
// rows of a few chains with two crossings or none on each sub-scanline. A
// row of two intervals on each sub-scanline (a dent, a ring; non-zero only
// where the crossings' directions alternate) goes to its four ends, or to
// the outer ones and the dent's pixels between where the two share
// pixels. Other rows gather the
// crossings of their sub-scanlines, sort each one's few and turn them into
// intervals of samples inside. Where the sub-scanlines' intervals line up
// (their left ends and their right ends fall in separate pixels), the runs
// follow from those ends directly.
// Other rows go through cells: each crossing marks its sample in its
// pixel's cell, and a sweep visits only the marked cells (one bit each).
class CoverageScanner {
 public:
  void begin(IntRect area, int samples);  // forgets the edges
  void addEdge(Point from, Point to);  // coordinates within the far clamp
  // p[0] to p[1] and p[1] to p[2]: the same as two addEdge calls.
  void addEdges(const Point* p);

  // sink(y, runs, count) takes each row's runs. A sink that also has
  // ends(const RowEnds* ends, count) and endsFrom() takes the rows of one
  // or two intervals with narrow ends (each at least endsFrom() pixels, 4
  // more for ends of up to four pixels) that way instead, several rows at
  // a time: a row's intervals next to each other, left to right.
  template <class Sink> void scan(FillRule rule, Sink& sink) {
    RowSink s{[](void* c, std::int32_t y, const CoverageRun* runs, int count) { (*static_cast<Sink*>(c))(y, runs, count); },
              nullptr, INT32_MAX, &sink};
    if constexpr (requires(Sink& k, const RowEnds* e) {
                    k.ends(e, 1);
                    k.endsFrom();
                  }) {
      s.ends = [](void* c, const RowEnds* e, int count) { static_cast<Sink*>(c)->ends(e, count); };
      s.endsFrom = std::max(sink.endsFrom(), 4);
    }
    scanRows(rule, s);
  }

 private:
  struct Edge {
    // The sample column of the crossing on the next sub-scanline due, and
    // its change per sub-scanline, in 32.16 fixed point: exact steps, and a
    // cheap ceiling.
    std::int64_t x, step;
    std::int32_t top, bottom;  // sub-scanlines [top, bottom)
    // The next edge starting a chain in the same pixel row, or -1.
    std::int32_t next;
    std::int8_t dir;
    // An edge of the same direction starting where this one ends, added
    // next to it, continues its chain: edges_[index + link] (0: none).
    // Only a chain's first edge is listed by row.
    std::int8_t link;
    bool continues;  // some edge's link leads here
  };
  // A chain the scan has reached: sub-scanlines [top, bottom), sub-scanline
  // s crossed at sample column cross_[base + s] (0 .. the area's width in
  // samples), of direction dir.
  struct Chain {
    std::int32_t base, top, bottom, dir;
  };
  struct Crossing {
    std::int32_t at;  // the first sample column turned, 0 .. the area's width in samples
    std::int32_t dir;
  };
  // A sink, its type left behind: the scanner itself is compiled once.
  struct RowSink {
    void (*rows)(void*, std::int32_t, const CoverageRun*, int);
    void (*ends)(void*, const RowEnds*, int);
    std::int32_t endsFrom;
    void* context;
  };

  struct RunBuilder;

  void scanRows(FillRule rule, const RowSink& sink);
  template <bool NonZero> void scanRule(const RowSink& sink);
  void push(Edge e);
  std::int32_t bucketRows();
  template <bool Narrow> Chain lay(std::int32_t head);
  void retire(std::int32_t sub);
  template <bool NonZero> void scanRow(std::int32_t row, const RowSink& sink);
  void gatherCrossings(std::int32_t row);
  void gatherInOrder(std::int32_t row);
  template <bool NonZero> bool emitPairs(RunBuilder& runs) const;
  template <bool NonZero>
  std::int32_t scanTwoChains(std::int32_t row, std::int32_t lastStart, const RowSink& sink);
  bool emitTwoChains(bool nonZero, std::int32_t row, RunBuilder& runs);
  template <bool NonZero>
  bool emitTwoIntervals(std::int32_t row, RunBuilder& runs, std::int32_t endsFrom, RowEnds* ends, int& endsCount);
  struct Ends;
  static bool emitEnds(const Ends& ends, RunBuilder& runs);
  static bool emitEndsApart(const Ends& ends, RunBuilder& runs);
  static void writeEnds(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1, std::int32_t l0,
                        std::int32_t inner0, std::int32_t r1, std::int32_t inner1, std::int32_t full,
                        RunBuilder& runs);
  static void emitWideEnds(const Ends& ends, RunBuilder& runs);
  static bool emitOverlap(const Ends& ends, RunBuilder& runs);
  template <bool NonZero> bool emitAligned(RunBuilder& runs);
  template <bool NonZero> void emitLow(RunBuilder& runs);
  template <bool NonZero> void emitCells(RunBuilder& runs);
  template <bool NonZero> void mark(std::int32_t at, std::int32_t sub, std::int32_t dir);

  IntRect area_{};
  int samples_ = 4, shift_ = 2;
  std::vector<Edge> edges_;
  std::vector<std::int32_t> heads_;  // the chains' first edges, in the order added
  std::vector<Chain> active_;  // in no particular order
  // The chains' crossings, laid out one chain after another (from index 4
  // on), each followed by 4 more: a row's four reads stay within, wherever
  // its sub-scanlines start and end.
  std::vector<std::int32_t> cross_;
  std::size_t crossEnd_ = 0;
  std::size_t subs_ = 0;  // the edges' sub-scanlines, all together
  std::vector<std::int32_t> rowEdges_;  // per row of the area: the first edge starting there
  std::int32_t firstRow_ = 0;
  bool inside_ = false;  // every edge's crossings within the area's columns
  // The least and greatest of the edges' points (x in lanes 0 and 2).
  alignas(16) float low_[4] = {}, high_[4] = {};
  // For adding edges: the area's sub-scanlines (top, top, bottom, bottom),
  // and the sampling's constants.
  alignas(16) std::int32_t limits_[4] = {};
  struct EdgeConstants;
  const EdgeConstants* constants_ = nullptr;
  // The row's crossings: per sub-scanline a block of active_.size().
  std::vector<Crossing> crossings_;
  std::size_t stride_ = 0;
  int counts_[4] = {};
  // Per pixel of the row being scanned, zero again once it is emitted.
  // Even-odd: 4 bits per sub-scanline, set where the samples from that one
  // rightwards flip. Non-zero: 4 winding changes per sub-scanline.
  std::vector<std::uint16_t> flips_;
  std::vector<std::int32_t> windings_;
  std::vector<std::uint64_t> marked_;  // one bit per cell with a crossing
  std::int32_t firstWord_ = INT32_MAX, lastWord_ = -1;
  std::vector<CoverageRun> runs_;  // room for any row's
  // Rows of ends not yet handed over: the sink takes them in batches, so
  // that its set-up is paid once for many rows.
  static constexpr int kBatch = 32;
  RowEnds batch_[kBatch];
  int batched_ = 0;
  RowEnds* endsRoom(const RowSink& sink) {
    if (batched_ > kBatch - 2) flushEnds(sink);
    return batch_ + batched_;
  }
  void flushEnds(const RowSink& sink) {
    if (batched_) sink.ends(sink.context, batch_, batched_);
    batched_ = 0;
  }
};

}  // namespace engine::render
