/*
 * Times how long a movie takes to advance and draw, averaged over a number of frames. Reading,
 * loading and one first render happen before the timed loop, so their cost stays out of the
 * average. With the floor on, each pass also turns the player's draw list into pixel runs and
 * times the plain blending of those runs, which gives the render time something to be measured
 * against.
 */
#include "tools/swfrender/bench.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/player/player.h"
#include "engine/player/shape_drawer.h"
#include "engine/render/span_blend.h"
#include "tools/swfrender/files.h"
#include "tools/swfrender/frame.h"

namespace swfrender {
namespace {

// A run of n pixels in row y, starting at column x.
struct Span {
  int y, x, n;
};

// Read from a clock that never goes backwards; its start is arbitrary, so use the values only as
// differences.
double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The pixel spans each shape of the frame covers, found through its
// coverage mask, shape by shape (overlaps count once per shape).
void coveredSpans(const engine::Player& player, engine::ShapeDrawer& drawer, std::vector<std::uint8_t>& mask,
                  int width, int height, std::vector<Span>& out) {
  out.clear();
  for (const engine::DrawItem& item : player.drawList()) {
    if (item.kind != engine::DrawItem::Kind::Shape) continue;
    drawer.drawMask(mask.data(), width, height, *player.movie(), player.movie()->shapes[item.shape], item.matrix);
    // The bounds index the mask directly, so they must lie inside width by height.
    for (int y = item.bounds.y0; y < item.bounds.y1; ++y) {
      std::uint8_t* row = &mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
      for (int x = item.bounds.x0; x < item.bounds.x1;) {
        if (!row[x]) {
          ++x;
          continue;
        }
        // Each counted pixel is zeroed, which leaves these bounds blank for the next shape. A row
        // of 0 7 9 0 gives start 1 and n 2.
        int start = x;
        while (x < item.bounds.x1 && row[x]) row[x++] = 0;
        out.push_back({y, start, x - start});
      }
    }
  }
}

}  // namespace

int runBench(int frames, const std::string& path, int width, int height, engine::Quality quality, bool floor) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!readFile(path, bytes, error)) {
    std::fprintf(stderr, "swfrender: %s\n", error.c_str());
    return 1;
  }
  engine::Player player;
  if (!openMovie(player, bytes, width, height, error)) {
    std::fprintf(stderr, "swfrender: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  player.setQuality(quality);
  // Sized after openMovie, which replaces a width or height of 0 with the stage's.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  engine::render::Surface surface{pixels.data(), width, height, width};
  player.render(surface);
  engine::render::Rasterizer rasterizer;
  rasterizer.setClip({0, 0, width, height});
  engine::ShapeDrawer drawer(rasterizer);
  std::vector<std::uint8_t> mask(floor ? pixels.size() : 0);
  std::vector<Span> spans;
  double renderMs = 0, floorMs = 0;
  for (int i = 0; i < frames; ++i) {
    double start = nowMs();
    player.advance();
    double advanced = nowMs();
    if (floor) {
      coveredSpans(player, drawer, mask, width, height, spans);
      double t0 = nowMs();
      for (const Span& s : spans)
        engine::render::blendSolid(&pixels[static_cast<std::size_t>(s.y) * static_cast<std::size_t>(width) + s.x], s.n,
                                   0xA0602010u, 256);
      floorMs += nowMs() - t0;
    }
    // Advancing counts as render time, the floor work between does not: advance 0 to 2 ms, floor
    // until 12, render until 17 adds 5 + 2 = 7.
    double t0 = nowMs();
    player.render(surface);
    renderMs += nowMs() - t0 + (advanced - start);
  }
  std::printf("frames=%d ms_per_frame=%.3f\n", frames, renderMs / frames);
  if (floor)
    std::printf("floor_ms_per_frame=%.3f ratio=%.2f\n", floorMs / frames, floorMs > 0 ? renderMs / floorMs : 0.0);
  return 0;
}

}  // namespace swfrender
