/*
 * Builds a repeatable animated movie from the options. One seeded generator supplies the optional
 * picture, then each shape's outline and motion. All characters are defined before the first
 * frame, which places them; later frames move the same instances to poses computed from the frame
 * number. Since every random value comes from one sequence, adding, removing or reordering a draw
 * changes everything generated after it.
 */
#include "tools/swfwriter/benchmark_movie.h"

#include <cmath>
#include <numbers>

#include "tools/swfwriter/bitmap_writer.h"
#include "tools/swfwriter/filter_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_writer.h"
#include "tools/swfwriter/timeline_writer.h"

namespace swfwriter {
namespace {

// A linear congruential generator whose 64-bit state wraps on overflow; the fixed seed gives the
// same sequence in each run.
class Random {
 public:
  double next() {  // 0..1
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // The top 53 bits divided by 2 to the 53rd fill a double's precision and stay below 1.
    return static_cast<double>(state_ >> 11) / 9007199254740992.0;
  }
  double between(double a, double b) { return a + (b - a) * next(); }
  // The added 0.999 lets truncation reach hi: byte(0, 255) draws below 255.999, so 255 is possible
  // and 256 is not.
  std::uint8_t byte(int lo, int hi) { return static_cast<std::uint8_t>(between(lo, hi + 0.999)); }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

Rgba color(Random& r, int alphaLo, int alphaHi) {
  // Braces evaluate their elements left to right, which fixes the order of the draws; ordinary
  // function arguments would not.
  return {r.byte(0, 255), r.byte(0, 255), r.byte(0, 255), r.byte(alphaLo, alphaHi)};
}

// A photo-like picture: smooth colour ramps with a little noise, opaque.
std::uint16_t picture(MovieWriter& m, Random& r) {
  // These sizes keep the ramps within a byte: x ends at 255, and y + x / 4 at 191 + 63 = 254.
  const int w = 256, h = 192;
  std::vector<Rgba> pixels(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[static_cast<std::size_t>(y * w + x)] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y + x / 4),
                                                     static_cast<std::uint8_t>(r.byte(96, 160)), 255};
  return defineLossless(m, LosslessFormat::Rgb32, false, w, h, pixels);
}

// A wobbly closed blob around the origin, in twips.
ShapeWriter blob(Random& r, int index, const BenchmarkMovie& o, std::uint16_t bitmap) {
  ShapeWriter s(3);
  // 20 to 80 pixels, at 20 twips a pixel, is 400 to 1600 twips.
  double radius = r.between(20, 80) * 20;
  Rect box{static_cast<std::int32_t>(-radius), static_cast<std::int32_t>(radius),
           static_cast<std::int32_t>(-radius), static_cast<std::int32_t>(radius)};
  if (bitmap) {
    static constexpr FillStyle::Kind kinds[] = {FillStyle::BitmapClipped, FillStyle::BitmapRepeat,
                                                FillStyle::BitmapClippedHard, FillStyle::BitmapRepeatHard};
    const auto corner = static_cast<std::int32_t>(-radius);
    s.fill1(s.addFill(FillStyle::bitmapFill(kinds[index % 4], bitmap, r.between(0.3, 1.5), corner, corner)));
  } else if (index % 2 == 0) {
    s.fill1(s.addFill(FillStyle::solid(color(r, 64, 160))));
  } else {
    // Only odd indices get here, so shapes 1, 5, 9 are linear and 3, 7, 11 radial.
    FillStyle::Kind kind = index % 4 == 1 ? FillStyle::Linear : FillStyle::Radial;
    s.fill1(s.addFill(FillStyle::gradient(kind, box, {{0, color(r, 96, 200)}, {128, color(r, 32, 128)},
                                                      {255, color(r, 96, 200)}})));
  }
  if (o.outlines) s.line(s.addLine({40, color(r, 128, 255)}));
  // Fewer than three curves would break the control points below: with two, step / 2 is a right
  // angle and its cosine, the divisor, is practically zero.
  int n = o.curvesPerShape < 3 ? 3 : o.curvesPerShape;
  std::vector<double> wobble(static_cast<std::size_t>(n));
  for (double& w : wobble) w = r.between(0.7, 1.0);
  auto pointAt = [&](double angle, double scale) {
    return std::pair<std::int32_t, std::int32_t>{static_cast<std::int32_t>(std::lround(radius * scale * std::cos(angle))),
                                                 static_cast<std::int32_t>(std::lround(radius * scale * std::sin(angle)))};
  };
  const double step = 2 * std::numbers::pi / n;
  auto [x0, y0] = pointAt(0, wobble[0]);
  s.moveTo(x0, y0);
  for (int k = 1; k <= n; ++k) {
    // The control point sits halfway between the two ends, where the tangents of the unwobbled
    // circle meet. Eight curves give a step of 45 degrees and a scale of 1 / cos(22.5°), about
    // 1.082.
    auto [cx, cy] = pointAt((k - 0.5) * step, 1.0 / std::cos(step / 2));
    // The remainder makes the last curve reuse wobble[0], so it ends on the starting point and
    // closes the outline.
    auto [x, y] = pointAt(k * step, wobble[static_cast<std::size_t>(k % n)]);
    s.curveTo(cx, cy, x, y);
  }
  return s;
}

// Centre and swing in pixels, the angular speeds of the swing and the spin in radians a frame, and
// a starting phase in radians.
struct Motion {
  double cx, cy, ax, ay, wx, wy, phase, spin;
};

// Depends on the frame number alone, so no rounding error builds up from frame to frame.
Matrix pose(const Motion& m, int frame) {
  double angle = m.spin * frame;
  Matrix t;
  t.scaleX = t.scaleY = std::cos(angle);
  t.rotate0 = std::sin(angle);
  t.rotate1 = -std::sin(angle);
  // The swing is added in pixels and then converted: centre 100 plus a full swing of 50 gives 150
  // pixels, or 3000 twips.
  t.translateX = static_cast<std::int32_t>(std::lround((m.cx + m.ax * std::sin(m.wx * frame + m.phase)) * 20));
  t.translateY = static_cast<std::int32_t>(std::lround((m.cy + m.ay * std::cos(m.wy * frame + m.phase)) * 20));
  return t;
}

}  // namespace

std::vector<std::uint8_t> benchmarkMovie(const BenchmarkMovie& o) {
  MovieWriter::Header h;
  h.version = 8;
  h.stage = {0, o.width * 20, 0, o.height * 20};
  // The rate is 8.8 fixed point, so this is 30 frames a second.
  h.rate = 30 << 8;
  MovieWriter m(h);
  m.backgroundColor({255, 255, 255});
  Random r;
  // The picture draws one random value a pixel, so turning bitmaps on also changes the shapes and
  // motions that follow.
  const std::uint16_t bitmap = o.bitmaps ? picture(m, r) : 0;
  std::vector<std::uint16_t> ids;
  std::vector<Motion> motions;
  for (int i = 0; i < o.shapes; ++i) {
    ids.push_back(defineShape(m, blob(r, i, o, bitmap)));
    motions.push_back({r.between(0, o.width), r.between(0, o.height), r.between(20, o.width / 3.0),
                       r.between(20, o.height / 3.0), r.between(0.02, 0.1), r.between(0.02, 0.1),
                       r.between(0, 2 * std::numbers::pi), r.between(-0.05, 0.05)});
  }
  for (int f = 0; f < o.frames; ++f) {
    for (int i = 0; i < o.shapes; ++i) {
      Placement p;
      p.depth = static_cast<std::uint16_t>(i + 1);
      if (f == 0) {
        p.character = ids[static_cast<std::size_t>(i)];
        // Shape 0 at depth 1 clips up to depth 10, which covers shapes 1 to 9; shape 10 at depth
        // 11 starts the next group.
        if (o.masks && i % 10 == 0) p.clipDepth = static_cast<std::uint16_t>(i + 10);
      } else {
        // Later frames name no character: they update the instance already at this depth.
        p.move = true;
      }
      p.matrix = pose(motions[static_cast<std::size_t>(i)], f);
      if (o.filters && i % 4 == 0) {
        FilterRecord r;
        // Shapes 0, 4 and 8 get kinds 0, 1 and 2, and shape 12 starts over at 0.
        r.kind = static_cast<std::uint8_t>(i / 4 % 3);  // drop shadow, blur, glow
        r.distance = 4, r.angle = 0.8, r.passes = 1 + i / 4 % 3;
        r.color = {0, 0, 0, 160};
        p.filters = filterList({r});
        m.tag(tag::PlaceObject3, placeObject3(p));
      } else {
        m.tag(tag::PlaceObject2, placeObject2(p));
      }
    }
    m.showFrame();
  }
  return m.bytes();
}

}  // namespace swfwriter
