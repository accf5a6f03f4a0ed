// The rasterizer's coverage against a plain sampler: for every sample point
// of every pixel, the winding of the polygon's edges crossing its
// sub-scanline at or left of it. The rasterizer takes shortcuts for common
// rows (aligned intervals, runs of full coverage) and a general path for the
// rest; any divergence of either shows here as a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/coverage_scanner.h"
#include "engine/render/rasterizer.h"

namespace engine::render {
namespace {

using Polygon = std::vector<Point>;

// The crossing of an edge with sub-scanline s is the sample column
// ceil(x(s)), x in 32.16 fixed point: x at the edge's first sub-scanline,
// plus whole steps of dx/dy. Samples at or right of it are right of the edge.
struct ReferenceEdge {
  std::int64_t x, step;
  int top, bottom, dir;
};

std::int64_t fixedPoint(double v) { return std::int64_t(std::floor(v * 65536 + 0.5)); }

std::vector<ReferenceEdge> referenceEdges(const std::vector<Polygon>& shape, int grid) {
  std::vector<ReferenceEdge> edges;
  for (const Polygon& poly : shape)
    for (std::size_t i = 0; i < poly.size(); ++i) {
      Point a = poly[i], b = poly[(i + 1) % poly.size()];
      int dir = 1;
      if (a.y > b.y) std::swap(a, b), dir = -1;
      int top = int(std::ceil(a.y * grid - 0.5f)), bottom = int(std::ceil(b.y * grid - 0.5f));
      if (top >= bottom) continue;
      double dxdy = (double(b.x) - a.x) / (double(b.y) - a.y);
      double y = (top + 0.5) / grid, x = (a.x + (y - a.y) * dxdy) * grid - 0.5;
      edges.push_back({fixedPoint(x), fixedPoint(dxdy), top, bottom, dir});
    }
  return edges;
}

// Coverage 0..256 of every pixel, as the mask fill stores it.
std::vector<std::uint8_t> referenceMask(const std::vector<Polygon>& shape, int width, int height, int grid,
                                        FillRule rule) {
  std::vector<ReferenceEdge> edges = referenceEdges(shape, grid);
  std::vector<std::uint8_t> mask(std::size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int inside = 0;
      for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
          int s = y * grid + j, column = x * grid + i, winding = 0;
          for (const ReferenceEdge& e : edges)
            if (s >= e.top && s < e.bottom && ((e.x + (s - e.top) * e.step + 0xFFFF) >> 16) <= column)
              winding += e.dir;
          inside += rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
        }
      std::uint32_t cover = std::uint32_t(inside) * 256 / std::uint32_t(grid * grid);
      mask[std::size_t(y) * width + x] = std::uint8_t((cover * 255 + 128) >> 8);
    }
  return mask;
}

float random01() { return float(std::rand()) / float(RAND_MAX); }

// The benchmark's wobbly lobed outlines, flattened here so that both sides
// fill the same polygons.
Polygon blob(float cx, float cy, float radius, float angle) {
  Polygon p;
  const int lobes = 6, steps = 8;
  auto at = [&](float a, float k) {
    return Point{cx + std::cos(a + angle) * radius * k, cy + std::sin(a + angle) * radius * k};
  };
  Point from = at(0, 1);
  for (int i = 0; i < lobes; ++i) {
    float a = 6.2831853f * (i + 1) / lobes, mid = a - 3.1415926f / lobes;
    Point c = at(mid, 1.5f), to = at(a, i % 2 ? 1.f : 0.7f);
    for (int k = 0; k < steps; ++k) {
      float t = float(k) / steps, u = 1 - t;
      p.push_back({u * u * from.x + 2 * u * t * c.x + t * t * to.x, u * u * from.y + 2 * u * t * c.y + t * t * to.y});
    }
    from = to;
  }
  return p;
}

// Shapes that take each way through the rasterizer: moving blobs (mostly
// aligned rows), partly off the surface; a many-pointed star and random
// zigzags (many crossings per row, overlaps, both windings); rectangles
// that meet edge to edge on and off the pixel grid.
std::vector<std::vector<Polygon>> scenes(int width, int height) {
  std::srand(7);
  std::vector<std::vector<Polygon>> out;
  for (int frame = 0; frame < 12; ++frame) {
    std::vector<Polygon> shape;
    float t = frame * 0.37f;
    shape.push_back(blob(width * (0.2f + 0.05f * frame), height * 0.5f, 9 + frame, t));
    shape.push_back(blob(-3 + frame, 5 + 2.f * frame, 12, -t));  // over the left and top borders
    out.push_back(shape);
  }
  Polygon star;
  for (int i = 0; i < 34; ++i) {
    float a = i * 3.1415926f * 15 / 17, r = i % 2 ? 14.f : 18.f;
    star.push_back({width * 0.5f + r * std::cos(a), height * 0.5f + r * std::sin(a)});
  }
  out.push_back({star});
  for (int n = 0; n < 6; ++n) {
    Polygon zigzag;
    for (int i = 0; i < 40; ++i) zigzag.push_back({random01() * (width + 8) - 4, random01() * (height + 8) - 4});
    out.push_back({zigzag});
  }
  // Rows of two edges only (each polygon in rows of its own): crossing
  // inside a row (an hourglass); ends in neighbouring pixels, of equal
  // coverage or not (bars one or one and a half pixels wide, their sides
  // on half pixels; slanted slivers); ends many pixels wide (shallow
  // slopes); edges leaving the surface left and right within a row.
  out.push_back({{{3.3f, 1.2f}, {21.7f, 30.1f}, {3.9f, 30.1f}, {20.6f, 1.2f}}});
  std::vector<Polygon> slivers;
  for (int i = 0; i < 8; ++i) {
    float x = 2 + i * 5.3f, w = 1 + (i & 1) * 0.5f, y = 0.75f + i * 4.25f;
    slivers.push_back({{x, y}, {x + w, y}, {x + w, y + 3.5f}, {x, y + 3.5f}});
    x += 2.5f, w = 1.1f + i * 0.23f, y += 1;
    slivers.push_back({{x, y}, {x + w, y}, {x + w + 0.7f, y + 2.1f}, {x + 0.3f * i, y + 2.1f}});
  }
  out.push_back(slivers);
  for (float right : {53.4f, 75.4f})
    for (float dx : {0.f, 0.25f, 0.5f, 0.75f})
      out.push_back({{{1.2f, 10.3f}, {46.5f, 3.1f}, {44.8f, 8.9f}, {0.4f, 14.2f}},
                     {{dx - 3.1f, 18.2f}, {dx + 30.3f, 18.2f}, {dx + right, 31.4f}, {dx + 10.2f, 31.4f}}});
  // Each in rows of its own: narrow diamonds over a wedge, their tips
  // inside rows (rows with sub-scanlines of no crossings, ends that share
  // pixels, from two edges and from chains of a few); bars with a V notch
  // from the top (rows of two intervals on each sub-scanline, the notch's
  // tip a row of one on some; gaps across a pixel edge and within one).
  for (int i = 0; i < 9; ++i) {
    float x = 2.6f + i * 5.1f, y = 1.3f + i * 0.37f, w = 0.4f + i * 0.45f;
    out.push_back({{{x, y}, {x + w, y + 6.2f}, {x + 0.1f, y + 13.9f}, {x - w, y + 7.1f}},
                   {{x - 1, y + 17.6f}, {x + w + 1.5f, y + 18.4f}, {x + 0.8f, y + 19.3f}, {x + 0.2f, y + 31.7f}}});
  }
  for (int i = 0; i < 6; ++i) {
    float x = 1.3f + i * 7.7f, y = 2.2f + i * 0.3f, w = 6.1f + i * 0.2f, half = 0.3f + i * 0.55f;
    float mid = x + w / 2, tip = y + 5.3f + i * 1.7f;
    out.push_back({{{x, y}, {mid - half, y}, {mid, tip}, {mid + half, y}, {x + w, y}, {x + w, y + 21.4f},
                    {x, y + 20.6f}}});
  }
  // Chains whose edges meet inside rows: circles flattened finely (several
  // edges in one row near their sides' ends), sides that turn inside a row
  // (left, right, at several heights), and an hourglass whose sides cross
  // in a row where each also goes on to its next edge.
  std::vector<Polygon> circles;
  for (int i = 0; i < 4; ++i) {
    Polygon c;
    const float cx = 6.3f + i * 11.4f, cy = 7.1f + i * 7.6f, r = 3.2f + i * 1.9f;
    for (int k = 0; k < 24 + i * 20; ++k) {
      float a = 6.2831853f * float(k) / float(24 + i * 20) + 0.1f * i;
      c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    circles.push_back(c);
  }
  out.push_back(circles);
  std::vector<Polygon> chevrons;
  for (int i = 0; i < 5; ++i) {
    float x = 2.2f + i * 9.1f, turn = 3.1f + i * 6.23f;
    chevrons.push_back({{x + 4, 0.6f}, {x + 0.3f, turn}, {x + 4.6f, 34.7f}, {x + 7.9f, 34.7f}, {x + 3.7f + 0.4f * i, 35 - turn},
                        {x + 8.2f, 0.6f}});
  }
  out.push_back(chevrons);
  out.push_back({{{3.3f, 1.2f}, {12.4f, 15.37f}, {21.7f, 30.1f}, {3.9f, 30.1f}, {12.3f, 15.62f}, {20.6f, 1.2f}}});
  // Upright sides on the surface's left and right sides, or a sample's
  // width or a hair within or beyond them.
  for (float d : {-0.26f, -0.13f, -0.125f, -0.01f, 0.f, 0.01f, 0.125f, 0.13f})
    out.push_back({{{d, 2.3f}, {width * 0.6f, 1.1f}, {width - d, 3.4f}, {width - d, 30.2f}, {width * 0.5f, 33.9f},
                    {d, 31.7f}}});
  // Points millions of pixels away left and right: crossings whose fixed
  // point needs far more than 32 bits, negative and positive.
  out.push_back({{{-3.9e6f, 4.3f}, {30.2f, 11.7f}, {4.1e6f, 27.9f}, {12.6f, 33.1f}},
                 {{-2.7e6f, 30.2f}, {3.6e6f, 31.9f}, {-1.3e6f, 34.4f}}});
  out.push_back({{{2, 2}, {9.5f, 2}, {9.5f, 9}, {2, 9}},
                 {{9.5f, 2}, {17.25f, 2}, {17.25f, 9}, {9.5f, 9}},
                 {{17.25f, 3.1f}, {23, 3.1f}, {23, 8.6f}, {17.25f, 8.6f}},
                 {{4.125f, 12}, {30.875f, 12.3f}, {30.6f, 20.1f}, {4.4f, 19.9f}}});
  return out;
}

TEST(CoverageReference, EveryPixelMatchesAPlainSampler) {
  const int width = 48, height = 36;
  const struct {
    Quality quality;
    int grid;
  } qualities[] = {{Quality::High, 4}, {Quality::Low, 1}};
  int scene = 0;
  for (const std::vector<Polygon>& shape : scenes(width, height)) {
    ++scene;
    for (const auto& q : qualities)
      for (FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
        Rasterizer r;
        r.setQuality(q.quality);
        for (const Polygon& p : shape) {
          r.moveTo(p[0]);
          for (std::size_t i = 1; i < p.size(); ++i) r.lineTo(p[i]);
          r.closePath();
        }
        std::vector<std::uint8_t> mask(std::size_t(width) * height);
        r.fillMask(mask.data(), width, height, rule);
        std::vector<std::uint8_t> expected = referenceMask(shape, width, height, q.grid, rule);
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            ASSERT_EQ(mask[std::size_t(y) * width + x], expected[std::size_t(y) * width + x])
                << "scene " << scene << " pixel " << x << "," << y << " grid " << q.grid << " non-zero "
                << (rule == FillRule::NonZero);
        // The scanner's own runs: left to right, apart, none empty or
        // uncovered, none joining a neighbour of the same coverage, and
        // together the same coverage.
        CoverageScanner scanner;
        scanner.begin({0, 0, width, height}, q.grid);
        for (const Polygon& p : shape)
          for (std::size_t i = 0; i < p.size(); ++i) scanner.addEdge(p[i], p[(i + 1) % p.size()]);
        std::vector<std::uint8_t> fromRuns(mask.size());
        int lastRow = -1;
        auto sink = [&](std::int32_t y, const CoverageRun* runs, int count) {
          ASSERT_GT(y, lastRow);
          lastRow = y;
          for (int i = 0; i < count; ++i) {
            const CoverageRun& run = runs[i];
            ASSERT_TRUE(run.n > 0 && run.cover > 0 && run.cover <= 256 && run.x >= 0 && run.x + run.n <= width)
                << "scene " << scene << " row " << y;
            if (i > 0) {
              ASSERT_GE(run.x, runs[i - 1].x + runs[i - 1].n) << "scene " << scene << " row " << y;
              ASSERT_FALSE(run.x == runs[i - 1].x + runs[i - 1].n && run.cover == runs[i - 1].cover)
                  << "scene " << scene << " row " << y << " x " << run.x;
            }
            std::fill_n(&fromRuns[std::size_t(y) * width + run.x], run.n, std::uint8_t((run.cover * 255 + 128) >> 8));
          }
        };
        scanner.scan(rule, sink);
        ASSERT_EQ(fromRuns, expected) << "scene " << scene << " grid " << q.grid;
        // Again, taking the rows of narrow ends as such where it can.
        struct EndsSink {
          std::vector<std::uint8_t>& out;
          int width;
          void operator()(std::int32_t y, const CoverageRun* runs, int count) {
            for (int i = 0; i < count; ++i)
              std::fill_n(&out[std::size_t(y) * width + runs[i].x], runs[i].n,
                          std::uint8_t((runs[i].cover * 255 + 128) >> 8));
          }
          // Each row once, its one or two intervals next to each other.
          std::vector<bool> seen;
          void ends(const RowEnds* ends, int count) {
            ASSERT_GE(count, 1);
            for (const RowEnds* e = ends; e < ends + count;) {
              const int y = e->y;
              ASSERT_TRUE(y >= 0 && std::size_t(y) * width < out.size() && !seen[std::size_t(y)]);
              seen[std::size_t(y)] = true;
              std::vector<CoverageRun> runs;
              for (; e < ends + count && e->y == y; ++e) {
                const int k = e->reach;
                ASSERT_TRUE((k == 2 || k == 4) && e->n >= 2 * k && e->x >= 0 && e->x + e->n <= width);
                ASSERT_TRUE(runs.empty() || e->x > runs.back().x + runs.back().n);
                for (int i = 0; i < k; ++i) runs.push_back({e->x + i, 1, e->cover[i]});
                runs.push_back({e->x + k, e->n - 2 * k, 256});
                for (int i = 0; i < k; ++i) runs.push_back({e->x + e->n - k + i, 1, e->cover[k + i]});
              }
              for (const CoverageRun& r : runs) ASSERT_TRUE(r.cover > 0 && r.cover <= 256);
              (*this)(y, runs.data(), int(runs.size()));
            }
          }
          int endsFrom() const { return 4; }
        };
        std::vector<std::uint8_t> fromEnds(mask.size());
        EndsSink endsSink{fromEnds, width, std::vector<bool>(fromEnds.size() / std::size_t(width))};
        scanner.scan(rule, endsSink);
        ASSERT_EQ(fromEnds, expected) << "scene " << scene << " grid " << q.grid << " (ends)";
      }
  }
}

}  // namespace
}  // namespace engine::render
