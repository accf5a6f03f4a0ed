// 400 overlapping translucent curved shapes, half with gradients, all moving
// every frame. Prints ms per frame and the ratio to the floor: blending the
// same covered spans with one solid colour, the least work any renderer does.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/render/rasterizer.h"
#include "engine/render/span_blend.h"

namespace {

using namespace engine;
using namespace engine::render;

struct Blob {
  float x, y, vx, vy, radius, angle, spin;
  Paint paint;
};

struct Span {
  int y, x, n;
};

float random01() { return float(std::rand()) / float(RAND_MAX); }

class Scene {
 public:
  Scene(int width, int height) : width_(width), height_(height) {
    // A fixed seed, and draws in a fixed order (comma operators and braces evaluate left to
    // right), give the same scene on every run with the same library.
    std::srand(1);
    GradientStop warm[3] = {{0, {255, 220, 0, 220}}, {128, {255, 40, 0, 160}}, {255, {120, 0, 80, 90}}};
    GradientStop cool[2] = {{0, {0, 255, 200, 200}}, {255, {0, 40, 255, 120}}};
    buildGradientRamp(warm, 3, Interpolation::Rgb, {}, ramps_[0]);
    buildGradientRamp(cool, 2, Interpolation::LinearRgb, {}, ramps_[1]);
    float scale = float(std::min(width, height));
    for (int i = 0; i < 400; ++i) {
      Blob b;
      b.x = random01() * width, b.y = random01() * height;
      b.vx = (random01() - 0.5f) * scale * 0.02f, b.vy = (random01() - 0.5f) * scale * 0.02f;
      b.radius = scale * (0.04f + 0.1f * random01());
      b.angle = random01() * 6.28f, b.spin = (random01() - 0.5f) * 0.1f;
      b.paint = Paint::solid({std::uint8_t(std::rand() & 255), std::uint8_t(std::rand() & 255),
                              std::uint8_t(std::rand() & 255), std::uint8_t(100 + std::rand() % 120)});
      // Of every four blobs, two stay solid, i % 4 == 1 is linear with ramps_[1] and i % 4 == 3
      // radial with ramps_[0]; every second radial one reflects. The paints point into this
      // Scene's own ramps_, so a copied or moved Scene would still refer to the first one's.
      if (i % 2) {
        b.paint.kind = i % 4 == 1 ? Paint::Kind::Linear : Paint::Kind::Radial;
        b.paint.ramp = &ramps_[i % 4 == 1];
        b.paint.spread = i % 8 == 3 ? Spread::Reflect : Spread::Pad;
      }
      blobs_.push_back(b);
    }
  }

  // Also sets each paint's toPaint, so it has to run before the first render().
  void step() {
    for (Blob& b : blobs_) {
      b.x += b.vx, b.y += b.vy, b.angle += b.spin;
      // The next step takes back the one that crossed the edge, so a blob turns round instead of
      // sticking outside.
      if (b.x < 0 || b.x > width_) b.vx = -b.vx;
      if (b.y < 0 || b.y > height_) b.vy = -b.vy;
      // Scales 16384 gradient units to the blob's radius and turns them with it; the inverse then
      // leads from surface pixels back to gradient units.
      float c = std::cos(b.angle) * b.radius / 16384, s = std::sin(b.angle) * b.radius / 16384;
      b.paint.toPaint = Matrix{c, s, -s, c, b.x, b.y}.inverse();
    }
  }

  // A wobbly six-lobed outline of quadratic curves.
  void outline(Rasterizer& r, const Blob& b) const {
    const int lobes = 6;
    auto at = [&](float a, float k) {
      return Point{b.x + std::cos(a + b.angle) * b.radius * k, b.y + std::sin(a + b.angle) * b.radius * k};
    };
    r.moveTo(at(0, 1));
    for (int i = 0; i < lobes; ++i) {
      // Each curve spans 60 degrees, with its control point halfway at 1.5 radii. End points
      // alternate between 0.7 and 1 radius; the last (i = 5) is at 1 and a full turn, so it meets
      // the starting point.
      float a = 6.2831853f * (i + 1) / lobes, mid = a - 3.1415926f / lobes;
      r.quadTo(at(mid, 1.5f), at(a, i % 2 ? 1.f : 0.7f));
    }
  }

  void render(Rasterizer& r, Surface& s) const {
    for (const Blob& b : blobs_) {
      outline(r, b);
      r.fill(s, FillRule::EvenOdd, b.paint);
    }
  }

  // The covered spans of every shape, found through its coverage mask.
  void spans(Rasterizer& r, std::vector<std::uint8_t>& mask, std::vector<Span>& out) const {
    out.clear();
    for (const Blob& b : blobs_) {
      outline(r, b);
      r.fillMask(mask.data(), width_, height_, FillRule::EvenOdd);
      // A quadratic curve stays within the hull of its points, here at most 1.5 radii from the
      // centre, so a box of 2 radii holds the whole shape.
      int y0 = std::max(0, int(b.y - 2 * b.radius)), y1 = std::min(height_, int(b.y + 2 * b.radius) + 1);
      int x0 = std::max(0, int(b.x - 2 * b.radius)), x1 = std::min(width_, int(b.x + 2 * b.radius) + 1);
      for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = &mask[std::size_t(y) * width_];
        for (int x = x0; x < x1;) {
          if (!row[x]) {
            ++x;
            continue;
          }
          // Any nonzero coverage counts, so edge pixels belong to the span. Zeroing the mask while
          // reading leaves it blank for the next blob without clearing all of it.
          int start = x;
          while (x < x1 && row[x]) row[x++] = 0;
          out.push_back({y, start, x - start});
        }
      }
    }
  }

 private:
  int width_, height_;
  GradientRamp ramps_[2];
  std::vector<Blob> blobs_;
};

double now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sorts v in place and needs at least one value; of an even number it takes the upper middle one,
// v[20] of 40.
double median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void run(int width, int height, int frames, Quality quality) {
  std::vector<std::uint32_t> pixels(std::size_t(width) * height);
  Surface s{pixels.data(), width, height, width};
  std::vector<std::uint8_t> mask(pixels.size());
  std::vector<Span> spans;
  Scene scene(width, height);
  Rasterizer r;
  r.setQuality(quality);
  // Medians over the frames: the machine may be shared, and a median shrugs
  // off the frames another process took time from.
  std::vector<double> renderMs, floorMs, ratios;
  long pixelsCovered = 0;
  for (int f = 0; f < frames; ++f) {
    // Moving the blobs, finding the spans and both fills stay outside the timed stretches, and
    // both timings begin on the same white surface. The spans must be found after step(), so that
    // they match the shapes render() draws.
    scene.step();
    scene.spans(r, mask, spans);
    std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
    double t0 = now();
    for (const Span& sp : spans) blendSolid(&pixels[std::size_t(sp.y) * width + sp.x], sp.n, 0xA0602010u, 256);
    double t1 = now();
    std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
    double t2 = now();
    scene.render(r, s);
    double t3 = now();
    floorMs.push_back(t1 - t0), renderMs.push_back(t3 - t2), ratios.push_back((t3 - t2) / (t1 - t0));
    // A pixel under several blobs counts once for each, so the printed figure can exceed the
    // surface's size.
    for (const Span& sp : spans) pixelsCovered += sp.n;
  }
  std::printf("%dx%d %s: %.3f ms per frame, floor %.3f ms, ratio %.2f (%.1f Mpixel covered per frame)\n", width,
              height, quality == Quality::High ? "high" : "low", median(renderMs), median(floorMs), median(ratios),
              pixelsCovered / 1e6 / frames);
}

}  // namespace

int main(int argc, char** argv) {
  // atoi() gives 0 for text that is no number, which becomes one frame; run() divides by the count
  // and takes medians, so it needs at least one.
  int frames = argc > 1 ? std::atoi(argv[1]) : 40;
  if (frames < 1) frames = 1;
  run(550, 400, frames, Quality::High);
  run(1920, 1080, frames, Quality::High);
  run(550, 400, frames, Quality::Low);
  return 0;
}
