#include "engine/render/span_painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/paint_fetch.h"
#include "engine/render/pixel.h"

namespace engine::render {
namespace {

struct Random {
  std::uint32_t state = 2463534242u;
  std::uint32_t next() { return state = state * 1103515245 + 12345, state >> 8; }
  int below(int n) { return int(next() % std::uint32_t(n)); }
};

// Runs over [x, x + width): mostly edge pixels and a long whole run, with
// gaps, so that rows start and end anywhere within a group of four.
std::vector<CoverageRun> randomRuns(Random& rnd, int x, int width) {
  std::vector<CoverageRun> runs;
  for (int end = x + width; x < end;) {
    int n = std::min(end - x, rnd.below(4) == 0 ? 1 + rnd.below(90) : 1 + rnd.below(3));
    std::uint32_t cover = rnd.below(3) == 0 ? 256 : std::uint32_t(rnd.below(257));
    runs.push_back({x, n, cover});
    x += n + (rnd.below(5) == 0 ? rnd.below(4) : 0);
  }
  return runs;
}

// Every row must come out as its fetched colours blended run by run:
// blend() below full coverage and for runs of one, blendOver() for longer
// runs at 256 (a solid colour: blend() throughout), nothing between runs.
// Each kind of paint has a row function of its own, and some one for rows
// of ends too.
TEST(SpanPainter, RowsBlendAsTheirColoursRunByRun) {
  // A ramp with every alpha, its channels up to the alpha (the sums'
  // worst case) or random below it.
  GradientRamp ramp;
  Random rnd;
  for (int i = 0; i < 256; ++i) {
    auto ch = [&] { return std::uint8_t(i % 3 == 0 ? 255 : rnd.below(256)); };
    ramp.colors[i] = premultiply({ch(), ch(), ch(), std::uint8_t(i)});
  }
  // A small repeating bitmap, premultiplied.
  std::vector<std::uint32_t> texels(7 * 5);
  for (std::uint32_t& t : texels)
    t = premultiply({std::uint8_t(rnd.next()), std::uint8_t(rnd.next()), std::uint8_t(rnd.next()),
                     std::uint8_t(rnd.next())});
  const Surface bitmap{texels.data(), 7, 5, 7};
  // An opaque one, whose whole runs the painter copies unless a colour
  // transform takes some alpha away.
  std::vector<std::uint32_t> opaqueTexels(texels);
  for (std::uint32_t& t : opaqueTexels) t |= 0xFF000000u;
  Surface opaqueBitmap{opaqueTexels.data(), 7, 5, 7};
  opaqueBitmap.opaque = allOpaque(opaqueBitmap);
  ASSERT_TRUE(opaqueBitmap.opaque);
  const int width = 301, height = 257;
  struct Case {
    Paint::Kind kind;
    Spread spread;
    float focal;
    const Surface* bitmap = nullptr;
    float alphaMul = 1;
    bool masked = false;
    std::uint8_t colorAlpha = 170;  // the solid colour's
  } cases[] = {
      {Paint::Kind::Linear, Spread::Pad, 0},     {Paint::Kind::Linear, Spread::Reflect, 0},
      {Paint::Kind::Linear, Spread::Repeat, 0},  {Paint::Kind::Radial, Spread::Pad, 0},
      {Paint::Kind::Radial, Spread::Reflect, 0}, {Paint::Kind::Radial, Spread::Repeat, 0.6f},
      {Paint::Kind::Solid, Spread::Pad, 0},      {Paint::Kind::Solid, Spread::Pad, 0, nullptr, 1, false, 255},
      {Paint::Kind::Bitmap, Spread::Pad, 0, &bitmap},
      {Paint::Kind::Bitmap, Spread::Pad, 0, &opaqueBitmap}, {Paint::Kind::Bitmap, Spread::Pad, 0, &opaqueBitmap, 0.5f},
      // Through a mask: each pixel's coverage times its mask byte.
      {Paint::Kind::Solid, Spread::Pad, 0, nullptr, 1, true}, {Paint::Kind::Linear, Spread::Pad, 0, nullptr, 1, true},
  };
  std::vector<std::uint8_t> mask(std::size_t(301) * 257);
  for (std::uint8_t& m : mask) m = rnd.below(4) == 0 ? 255 : rnd.below(4) == 0 ? 0 : std::uint8_t(rnd.below(256));
  std::vector<std::uint32_t> pixels(std::size_t(width) * height), colors(width + 3), fetched(width + 3);
  for (const Case& k : cases) {
    Paint p;
    p.kind = k.kind;
    p.spread = k.spread;
    p.focal = k.focal;
    p.ramp = &ramp;
    p.color = premultiply({200, 100, 50, k.colorAlpha});
    p.bitmap = k.bitmap;
    p.bitmapTransform.aMul = k.alphaMul;
    p.repeat = true;
    // About one ramp per 250 pixels across, a little along y too.
    p.toPaint = Matrix{32768.f / 250, 0, 3000.f / 250, 32768.f / 250, -16384, -16000};
    for (std::uint32_t& d : pixels)
      d = rnd.below(6) == 0 ? 0xFFFFFFFFu : premultiply({std::uint8_t(rnd.next()), std::uint8_t(rnd.next()),
                                                          std::uint8_t(rnd.next()), std::uint8_t(rnd.next())});
    std::vector<std::uint32_t> expected = pixels;
    Surface target{pixels.data(), width, height, width};
    SpanPainter painter(target, p, colors.data(), k.masked ? mask.data() : nullptr);
    std::vector<RowEnds> batch;  // the rows of ends, painted together last
    std::vector<bool> endsRow(height);
    for (int y = 0; y < height; ++y) {
      // Even rows: a pixel per run, pixel x at coverage (x + y) % 257, so
      // that every alpha meets every coverage. Odd rows: random runs.
      std::vector<CoverageRun> runs;
      // Every third row of those painters that take them: a row of one or
      // two intervals of ends, checked as its runs, a full end pixel joining
      // the run between.
      RowEnds ends[2]{};
      const int endsCount = y % 3 != 2 || painter.endsFrom() > width / 2 - 16 ? 0 : 1 + y / 3 % 2;
      const bool asEnds = endsCount > 0;
      for (int j = 0, x = rnd.below(8); j < endsCount; ++j) {
        // Coverage grows over the left end and shrinks over the right one:
        // each end's pixels from a random one inwards are full.
        RowEnds& e = ends[j];
        e.y = y;
        const int k = e.reach = (y + j) % 4 < 2 ? 2 : 4;
        const int least = painter.endsFrom() + (k == 4 ? 4 : 0);
        e.x = x;
        e.n = least + rnd.below(width / 2 - 8 - least + 1);
        x += e.n + 1 + rnd.below(8);
        const int full0 = rnd.below(k + 1), full1 = rnd.below(k + 1);  // where the full pixels start (end)
        for (int i = 0; i < k; ++i) {
          e.cover[i] = i >= full0 ? 256 : std::uint32_t(1 + rnd.below(255));
          e.cover[k + i] = i < k - full1 ? 256 : std::uint32_t(1 + rnd.below(255));
        }
        for (int i = 0; i < k; ++i) runs.push_back({e.x + i, 1, e.cover[i]});
        runs.push_back({e.x + k, e.n - 2 * k, 256});
        for (int i = 0; i < k; ++i) runs.push_back({e.x + e.n - k + i, 1, e.cover[k + i]});
      }
      if (asEnds) {
        std::vector<CoverageRun> joined;
        for (const CoverageRun& r : runs)
          if (r.n > 0 && !joined.empty() && joined.back().cover == r.cover && joined.back().x + joined.back().n == r.x)
            joined.back().n += r.n;
          else if (r.n > 0)
            joined.push_back(r);
        runs = joined;
      } else if (y % 2 == 0) {
        for (int x = 0; x < width; ++x) runs.push_back({x, 1, std::uint32_t((x + y) % 257)});
      } else {
        int x0 = rnd.below(8);
        runs = randomRuns(rnd, x0, rnd.below(width - x0) + 1);
      }
      int x0 = runs[0].x, n = runs.back().x + runs.back().n - x0;
      fetchSpan(p, x0, y, n, fetched.data());
      std::uint32_t* row = &expected[std::size_t(y) * width];
      for (const CoverageRun& r : runs)
        for (int x = r.x; x < r.x + r.n; ++x) {
          const std::uint32_t m = mask[std::size_t(y) * width + x], masked = (r.cover * m + 127) / 255;
          if (k.masked)
            row[x] = blend(row[x], fetched[x - x0], masked);
          else
            row[x] = r.cover < 256 || r.n == 1 || k.kind == Paint::Kind::Solid ? blend(row[x], fetched[x - x0], r.cover)
                                                                               : blendOver(row[x], fetched[x - x0]);
        }
      if (asEnds)
        batch.insert(batch.end(), ends, ends + endsCount), endsRow[y] = true;
      else
        painter(y, runs.data(), int(runs.size()));
    }
    if (!batch.empty()) painter.ends(batch.data(), int(batch.size()));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(pixels[std::size_t(y) * width + x], expected[std::size_t(y) * width + x])
            << "kind " << int(k.kind) << " spread " << int(k.spread) << " alpha " << k.alphaMul << " at " << x << ","
            << y << (endsRow[y] ? " (ends)" : "");
  }
}

}  // namespace
}  // namespace engine::render
