#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/render/pixel_store.h"

namespace engine::render {

// The bitmap effects scripts ask of their pixels beside copying and
// filling: each reads an area of a source bitmap (which may be the
// target itself) and writes it at (dx, dy) of the target, both sides
// clipped, on plain (non-premultiplied) ARGB colours. Channels are named
// as scripts name them: 1 red, 2 green, 4 blue, 8 alpha.

// Where an area of `from` lands in `to`: the source pixels that land
// inside, and the target's corner for the first of them.
struct AreaMapping {
  IntRect source{};
  int x = 0, y = 0;
  bool empty() const { return source.empty(); }
};
AreaMapping mapArea(const PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy);

// Each channel: (source * multiplier + target * (256 - multiplier)) / 256,
// multipliers (red, green, blue, alpha) kept within 0..256.
void mergePixels(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, const int multipliers[4]);

// One channel of the source into one channel of the target.
void copyChannel(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, int fromChannel, int toChannel);

// Each channel's value looks up a colour in its table (red, green, blue,
// alpha); the looked-up colours, added, make the pixel. A channel without
// a table passes through as it is.
using ChannelTable = std::array<std::uint32_t, 256>;
void paletteMap(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, const ChannelTable* tables[4]);

enum class Comparison : std::uint8_t { Less, LessOrEqual, Greater, GreaterOrEqual, Equal, NotEqual };
// Pixels whose (colour & mask) compares true with (threshold & mask) take
// `color`; the others take the source's colour when `copySource`, else
// stay. Returns how many compared true.
std::int64_t threshold(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, Comparison op,
                       std::uint32_t threshold, std::uint32_t color, std::uint32_t mask, bool copySource);

// Random values in low..high on the chosen channels, the same on red,
// green and blue when `gray`; channels not chosen are 0, alpha 255.
void noise(PixelStore& to, std::uint32_t seed, int low, int high, int channels, bool gray);

// `count` pixels of the area, taken in an order fixed by `seed` that
// visits each pixel once, copy the source's colour (or take `fill`, when
// the source is the target itself). Returns the seed that goes on where
// this one stopped, for the next step of a dissolve.
std::uint32_t pixelDissolve(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, std::uint32_t seed,
                            std::int64_t count, std::uint32_t fill);

struct PerlinOptions {
  double baseX = 1, baseY = 1;  // the size of the coarsest features, in pixels
  int octaves = 1;
  std::uint32_t seed = 0;
  bool stitch = false;   // tiles seamlessly across the bitmap's edges
  bool fractal = true;   // false: turbulence, the octaves' absolute values
  int channels = 7;
  bool gray = false;
  std::vector<std::array<double, 2>> offsets;  // per octave, in pixels
};
void perlinNoise(PixelStore& to, const PerlinOptions& options);

// Whether a pixel of `a` at (ax, ay) with alpha at least `aThreshold`
// meets one of `b` at (bx, by) with alpha at least `bThreshold`, both
// placed in one space.
bool bitmapsMeet(const PixelStore& a, int ax, int ay, int aThreshold, const PixelStore& b, int bx, int by,
                 int bThreshold);
// Whether a pixel with alpha at least `threshold` lies in `area` of the
// bitmap's own pixels.
bool alphaIn(const PixelStore& bitmap, IntRect area, int threshold);

}  // namespace engine::render
