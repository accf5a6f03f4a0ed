/*
 * Whole-bitmap pixel operations: merging, channel copies, palette lookup, thresholding,
 * dissolving, two kinds of noise and alpha hit tests. The operations with a source and a target
 * first clip their area through mapArea; most then run through forMapped, which copies the source
 * pixels before the first write and hands them on one by one. The random ones draw only from the
 * caller's seed, so the order of draws is part of the result.
 */
#include "engine/render/pixel_effects.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine::render {
namespace {

// Channel bits to their shifts in 0xAARRGGBB.
int shiftOf(int channel) {
  // Takes exactly one channel bit. Combinations such as 3 give -1, which must not be used as a
  // shift.
  switch (channel) {
    case 1: return 16;
    case 2: return 8;
    case 4: return 0;
    case 8: return 24;
    default: return -1;
  }
}

std::uint32_t byteAt(std::uint32_t argb, int shift) { return argb >> shift & 0xFFu; }

// The mapped source pixels, plain ARGB, row by row: read before anything
// is written, so a bitmap can be its own source.
std::vector<std::uint32_t> readArea(const PixelStore& from, const IntRect& r) {
  // The rectangle must be non-empty and inside the bitmap, as mapArea leaves it; a reversed one
  // would turn into a huge reserve.
  std::vector<std::uint32_t> out;
  out.reserve(static_cast<std::size_t>(r.x1 - r.x0) * static_cast<std::size_t>(r.y1 - r.y0));
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) out.push_back(from.pixel32(x, y));
  return out;
}

// Calls each(source colour, target x, target y) over the mapped area.
template <class Each>
void forMapped(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, Each each) {
  const AreaMapping m = mapArea(to, from, area, dx, dy);
  if (m.empty()) return;
  const std::vector<std::uint32_t> source = readArea(from, m.source);
  // Runs in step with readArea's order, rows outside and columns inside; the two loops must keep
  // the same nesting.
  std::size_t i = 0;
  for (int y = 0; y < m.source.y1 - m.source.y0; ++y)
    for (int x = 0; x < m.source.x1 - m.source.x0; ++x) each(source[i++], m.x + x, m.y + y);
}

// Maximal-length Galois feedback masks by width: each visits every state
// from 1 to 2^width - 1 once.
constexpr std::uint32_t kDissolveTaps[24] = {0,       0,       0x3,     0x6,      0xC,      0x14,     0x30,    0x60,
                                             0xB8,    0x110,   0x240,   0x500,    0x829,    0x100D,   0x2015,  0x6000,
                                             0xD008,  0x12000, 0x20400, 0x40023,  0x90000,  0x140000, 0x300000, 0x420000};

// One coordinate of a lattice point: its cell's two corners (wrapped,
// when stitching, to `period` cells) and where it lies between them.
struct LatticeStep {
  int from, to;
  double offset, weight;  // offset within the cell; the faded weight of `to`

  // With period 4, c = -0.25 has floor -1, which wraps to cell 3; the next corner is cell 0 and
  // the offset 0.75. Without a period the cell may stay negative, which corner() copes with by
  // masking. 65536 is a multiple of its 256-cell table, so this wrap leaves the noise unchanged.
  static LatticeStep at(double c, int period) {
    const double f = std::floor(c);
    // Kept in range for coordinates far from the origin.
    const double wrapped = period > 0 ? f - std::floor(f / period) * period : std::fmod(f, 65536.0);
    const int from = static_cast<int>(wrapped);
    const double t = c - f;
    // The weight is 0 at offset 0, 0.5 at 0.5 and 1 at 1, with flat slopes at both ends, so
    // neighbouring cells join without a crease.
    return {from, period > 0 ? (from + 1) % period : from + 1, t, t * t * t * (t * (t * 6 - 15) + 10)};
  }
};

// Improved gradient noise, about -1..1.
class GradientNoise {
 public:
  // Shuffles 0..255 by swapping from the top down. The generator's sequence is fixed by the C++
  // standard and the plain remainder adds nothing library-specific, so a seed gives the same noise
  // on every platform.
  explicit GradientNoise(std::uint32_t seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < 256; ++i) order_[i] = static_cast<std::uint8_t>(i);
    for (int i = 255; i > 0; --i) std::swap(order_[i], order_[random() % static_cast<std::uint32_t>(i + 1)]);
  }

  // Blends the four corners' contributions, across first and then down. Offsets to the far corners
  // are less 1, being measured from those corners. Exactly on a lattice point the result is 0,
  // since the near corner's offsets are 0 and the others have no weight.
  double at(const LatticeStep& x, const LatticeStep& y) const {
    const double a = corner(x.from, y.from, x.offset, y.offset), b = corner(x.to, y.from, x.offset - 1, y.offset);
    const double c = corner(x.from, y.to, x.offset, y.offset - 1), d = corner(x.to, y.to, x.offset - 1, y.offset - 1);
    const double top = a + x.weight * (b - a), bottom = c + x.weight * (d - c);
    return top + y.weight * (bottom - top);
  }

 private:
  double corner(int x, int y, double u, double v) const {
    // Hashes the cell through the permutation twice and keeps three bits to pick a direction. The
    // masks make negative cells valid indices and repeat the pattern every 256 cells.
    const int h = order_[(order_[x & 255] + y) & 255] & 7;
    // Eight directions: the axes and the diagonals, scaled to reach about 1.
    static constexpr double gx[8] = {1.4142, -1.4142, 0, 0, 1, -1, 1, -1};
    static constexpr double gy[8] = {0, 0, 1.4142, -1.4142, 1, 1, -1, -1};
    return gx[h] * u + gy[h] * v;
  }
  // A permutation of 0..255, fixed after construction.
  std::uint8_t order_[256];
};

bool compares(Comparison op, std::uint32_t a, std::uint32_t b) {
  switch (op) {
    case Comparison::Less: return a < b;
    case Comparison::LessOrEqual: return a <= b;
    case Comparison::Greater: return a > b;
    case Comparison::GreaterOrEqual: return a >= b;
    case Comparison::Equal: return a == b;
    case Comparison::NotEqual: return a != b;
  }
  // Reached only by a value outside the enumeration, which then matches no pixel.
  return false;
}

}  // namespace

// Clips the source area against both bitmaps at once and returns it with the matching target
// corner. For area x -5..10, dx 0, a source 8 wide and a target 20 wide, the offset is 5: source
// columns 0..8 land on target columns 5..13.
AreaMapping mapArea(const PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy) {
  if (to.disposed() || from.disposed()) return {};
  // In 64 bits: a script's points may be anywhere in the int range.
  const std::int64_t offX = std::int64_t{dx} - area.x0, offY = std::int64_t{dy} - area.y0;
  std::int64_t x0 = std::max<std::int64_t>({area.x0, 0, -offX}), y0 = std::max<std::int64_t>({area.y0, 0, -offY});
  std::int64_t x1 = std::min<std::int64_t>({area.x1, from.width(), to.width() - offX});
  std::int64_t y1 = std::min<std::int64_t>({area.y1, from.height(), to.height() - offY});
  // Areas that miss either bitmap, and reversed ones, end here as an empty mapping.
  if (x1 <= x0 || y1 <= y0) return {};
  // Narrowing is lossless: the clipped corners lie within the bitmaps' own sizes.
  return {{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1),
           static_cast<std::int32_t>(y1)},
          static_cast<int>(x0 + offX), static_cast<int>(y0 + offY)};
}

// Multipliers come in the order red, green, blue, alpha; 256 takes the source whole and 0 keeps
// the target. At 128, source 200 and target 100 give (25600 + 12800) / 256 = 150, rounded down.
void mergePixels(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, const int multipliers[4]) {
  const int shifts[4] = {16, 8, 0, 24};
  forMapped(to, from, area, dx, dy, [&](std::uint32_t source, int x, int y) {
    const std::uint32_t target = to.pixel32(x, y);
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
      // The clamp also keeps 256 - m from wrapping round, as it is unsigned.
      const std::uint32_t m = static_cast<std::uint32_t>(std::clamp(multipliers[c], 0, 256));
      out |= ((byteAt(source, shifts[c]) * m + byteAt(target, shifts[c]) * (256 - m)) / 256) << shifts[c];
    }
    to.setPixel32(x, y, out);
  });
}

void copyChannel(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, int fromChannel,
                 int toChannel) {
  const int fromShift = shiftOf(fromChannel), toShift = shiftOf(toChannel);
  if (fromShift < 0 || toShift < 0) return;
  forMapped(to, from, area, dx, dy, [&](std::uint32_t source, int x, int y) {
    // The byte must be cleared first, because the new one is only or-ed in.
    const std::uint32_t target = to.pixel32(x, y) & ~(0xFFu << toShift);
    to.setPixel32(x, y, target | byteAt(source, fromShift) << toShift);
  });
}

void paletteMap(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, const ChannelTable* tables[4]) {
  const int shifts[4] = {16, 8, 0, 24};
  forMapped(to, from, area, dx, dy, [&](std::uint32_t source, int x, int y) {
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
      const std::uint32_t v = byteAt(source, shifts[c]);
      // Table entries are added as they are, neither shifted nor masked to their channel. An entry
      // may thus reach other channels, and overlapping bits carry upwards: 0x80 and 0x80 make
      // 0x100, a step of green. A null table passes its channel through.
      out += tables[c] ? (*tables[c])[v] : v << shifts[c];
    }
    to.setPixel32(x, y, out);
  });
}

std::int64_t threshold(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, Comparison op,
                       std::uint32_t limit, std::uint32_t color, std::uint32_t mask, bool copySource) {
  std::int64_t hits = 0;
  forMapped(to, from, area, dx, dy, [&](std::uint32_t source, int x, int y) {
    // The masked pixels are compared as whole unsigned numbers, so of the channels kept, alpha
    // outweighs red, red green, and green blue. The mask affects only the test: a hit writes the
    // full colour. Pixels copied by copySource are not counted.
    if (compares(op, source & mask, limit & mask)) {
      to.setPixel32(x, y, color);
      ++hits;
    } else if (copySource) {
      to.setPixel32(x, y, source);
    }
  });
  return hits;
}

void noise(PixelStore& to, std::uint32_t seed, int low, int high, int channels, bool gray) {
  if (to.disposed()) return;
  low = std::clamp(low, 0, 255), high = std::clamp(high, 0, 255);
  if (high < low) std::swap(low, high);
  std::mt19937 random(seed);
  // Between 1 and 256, as the bounds are clamped and in order by now; the remainder below never
  // divides by zero. Bounds 10 and 5 become 5..10, a span of 6.
  const auto span = static_cast<std::uint32_t>(high - low + 1);
  auto draw = [&]() { return static_cast<std::uint32_t>(low) + random() % span; };
  for (int y = 0; y < to.height(); ++y)
    for (int x = 0; x < to.width(); ++x) {
      std::uint32_t out = 0;
      // Gray takes one draw for the three colours and ignores their channel bits.
      if (gray) {
        const std::uint32_t v = draw();
        out = v << 16 | v << 8 | v;
      } else {
        for (int channel : {1, 2, 4})
          if (channels & channel) out |= draw() << shiftOf(channel);
      }
      // Alpha is drawn last, after the colours. Unselected channels use up no draw, so changing
      // the selection also changes what the other channels receive.
      out |= (channels & 8 ? draw() : 255u) << 24;
      to.setPixel32(x, y, out);
    }
}

// Writes up to count pixels in a scattered order and returns the seed with which a further call
// carries on. With nothing to do, the seed comes back unchanged.
std::uint32_t pixelDissolve(PixelStore& to, const PixelStore& from, IntRect area, int dx, int dy, std::uint32_t seed,
                            std::int64_t count, std::uint32_t fill) {
  const AreaMapping m = mapArea(to, from, area, dx, dy);
  if (m.empty() || count <= 0) return seed;
  const int w = m.source.x1 - m.source.x0;
  const std::int64_t n = std::int64_t{w} * (m.source.y1 - m.source.y0);
  // Picks the narrowest register, from 2 to 23 bits, whose states cover the area: 100 pixels take
  // 7 bits, 127 states.
  int bits = 2;
  while (bits < 23 && (std::int64_t{1} << bits) - 1 < n) ++bits;
  const std::uint32_t states = (1u << bits) - 1;
  // Brings the seed into 1..states. State 0 must be kept out, as it would only ever lead to
  // itself.
  std::uint32_t state = seed % states + 1;
  const bool self = &to == &from;
  const std::vector<std::uint32_t> source = self ? std::vector<std::uint32_t>() : readArea(from, m.source);
  // Each state stands for one pixel (the ones past the area are passed
  // over); a whole period visits them all.
  for (std::uint32_t step = 0; step < states && count > 0; ++step) {
    // Steps before use, so a resumed call does not repeat the last pixel. With 2 bits the states
    // run 1, 3, 2, 1.
    state = (state >> 1) ^ ((state & 1) ? kDissolveTaps[bits] : 0);
    const std::int64_t i = state - 1;
    // States past the area do not use up the count.
    if (i >= n) continue;
    const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
    // Within a single bitmap the chosen target pixels take the fill colour, so no source copy is
    // needed.
    to.setPixel32(m.x + x, m.y + y, self ? fill : source[static_cast<std::size_t>(i)]);
    --count;
  }
  // Undoes the + 1 above: passed in again with an area needing the same register width, it
  // restores this very state.
  return state - 1;
}

void perlinNoise(PixelStore& to, const PerlinOptions& o) {
  if (to.disposed()) return;
  const int octaves = std::clamp(o.octaves, 1, 16);
  // A base that is not finite or is under a thousandth becomes 0, and so does its scale: the noise
  // then does not vary along that axis, and the divisions below are avoided.
  const double baseX = std::isfinite(o.baseX) && std::fabs(o.baseX) >= 1e-3 ? std::fabs(o.baseX) : 0;
  const double baseY = std::isfinite(o.baseY) && std::fabs(o.baseY) >= 1e-3 ? std::fabs(o.baseY) : 0;
  // The channels that get noise of their own: one for all three when gray.
  struct Channel {
    int shifts[3];
    int count;
    GradientNoise noise;
  };
  std::vector<Channel> channels;
  // Seeds are handed out in the order the channels are added, so leaving one out shifts the seeds
  // of those after it.
  std::uint32_t seed = o.seed;
  if (o.gray) channels.push_back({{16, 8, 0}, 3, GradientNoise(seed++)});
  else
    for (int channel : {1, 2, 4})
      if (o.channels & channel) channels.push_back({{shiftOf(channel)}, 1, GradientNoise(seed++)});
  if ((o.channels & 8) && to.transparent()) channels.push_back({{24}, 1, GradientNoise(seed++)});
  // Per octave: features half the size of the one before, each octave half
  // as strong; stitched, a whole number of cells across the bitmap.
  struct Octave {
    double scaleX, scaleY, offsetX, offsetY, weight;
    int periodX, periodY;
  };
  std::vector<Octave> plan;
  double total = 0;
  for (int k = 0; k < octaves; ++k) {
    // One number serves as both feature size and strength: 1, 0.5, 0.25 and so on.
    const double size = std::ldexp(1.0, -k), weight = size;
    Octave oct{baseX > 0 ? 1 / (baseX * size) : 0, baseY > 0 ? 1 / (baseY * size) : 0, 0, 0, weight, 0, 0};
    // Offsets are in pixels, added before scaling; octaves without an entry stay at 0.
    if (k < static_cast<int>(o.offsets.size())) oct.offsetX = o.offsets[std::size_t(k)][0], oct.offsetY = o.offsets[std::size_t(k)][1];
    if (o.stitch) {
      auto cells = [](double scale, int side) { return std::max(1, static_cast<int>(std::lround(scale * side))); };
      // Width 100 and base 30 make 3.33 cells, rounded to 3: the scale becomes 0.03 and column 100
      // would fall on cell 3, which wraps to 0. At least one cell is needed, since period 0 means
      // no wrapping.
      if (oct.scaleX > 0) oct.periodX = cells(oct.scaleX, to.width()), oct.scaleX = double(oct.periodX) / to.width();
      if (oct.scaleY > 0) oct.periodY = cells(oct.scaleY, to.height()), oct.scaleY = double(oct.periodY) / to.height();
    }
    plan.push_back(oct);
    total += weight;
  }
  // Each octave's lattice steps along a row, worked out once.
  const int w = to.width();
  std::vector<LatticeStep> columns(plan.size() * static_cast<std::size_t>(w));
  for (std::size_t k = 0; k < plan.size(); ++k)
    for (int x = 0; x < w; ++x)
      columns[k * std::size_t(w) + std::size_t(x)] = LatticeStep::at((x + plan[k].offsetX) * plan[k].scaleX, plan[k].periodX);
  std::vector<LatticeStep> row(plan.size());
  std::vector<double> sums(static_cast<std::size_t>(w));
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w));
  // Bytes are or-ed into this start value, so alpha starts at 0 exactly when an alpha channel was
  // added above; the two conditions must stay alike.
  const std::uint32_t opaque = (o.channels & 8) && to.transparent() ? 0 : 0xFF000000u;
  for (int y = 0; y < to.height(); ++y) {
    for (std::size_t k = 0; k < plan.size(); ++k) row[k] = LatticeStep::at((y + plan[k].offsetY) * plan[k].scaleY, plan[k].periodY);
    std::fill(out.begin(), out.end(), opaque);
    for (const Channel& c : channels) {
      std::fill(sums.begin(), sums.end(), 0.0);
      for (std::size_t k = 0; k < plan.size(); ++k) {
        const LatticeStep* steps = columns.data() + k * std::size_t(w);
        const double weight = plan[k].weight;
        for (int x = 0; x < w; ++x) {
          const double n = c.noise.at(steps[x], row[k]);
          // Fractal noise sums signed values; otherwise folding them at zero leaves creases where
          // the noise changes sign.
          sums[std::size_t(x)] += weight * (o.fractal ? n : std::fabs(n));
        }
      }
      for (int x = 0; x < w; ++x) {
        // Dividing by the summed weights keeps the range the same for any number of octaves.
        // Signed noise of 0 becomes 127.5, cut to 127; unsigned noise of 0 becomes 0.
        const double v = o.fractal ? (sums[std::size_t(x)] / total + 1) * 127.5 : sums[std::size_t(x)] / total * 255;
        // The noise only roughly keeps to its range, so the clamp must come before the conversion
        // to unsigned.
        const auto byte = static_cast<std::uint32_t>(std::clamp(v, 0.0, 255.0));
        for (int i = 0; i < c.count; ++i) out[std::size_t(x)] |= byte << c.shifts[i];
      }
    }
    for (int x = 0; x < w; ++x) to.setPixel32(x, y, out[std::size_t(x)]);
  }
}

bool bitmapsMeet(const PixelStore& a, int ax, int ay, int aThreshold, const PixelStore& b, int bx, int by,
                 int bThreshold) {
  if (a.disposed() || b.disposed()) return false;
  // The overlap, in a's pixels.
  const std::int64_t offX = std::int64_t{bx} - ax, offY = std::int64_t{by} - ay;
  // Bitmaps that merely touch do not meet: with a 10 wide at 0 and b at 10, both bounds are 10 and
  // the loop does not run.
  const std::int64_t x0 = std::max<std::int64_t>(0, offX), y0 = std::max<std::int64_t>(0, offY);
  const std::int64_t x1 = std::min<std::int64_t>(a.width(), offX + b.width());
  const std::int64_t y1 = std::min<std::int64_t>(a.height(), offY + b.height());
  for (std::int64_t y = y0; y < y1; ++y)
    for (std::int64_t x = x0; x < x1; ++x)
      if (static_cast<int>(a.pixel32(int(x), int(y)) >> 24) >= aThreshold &&
          static_cast<int>(b.pixel32(int(x - offX), int(y - offY)) >> 24) >= bThreshold)
        return true;
  return false;
}

// Stops at the first pixel whose alpha reaches the threshold. With a threshold of 0 or less, any
// pixel of the area inside the bitmap is enough; an area wholly outside gives false.
bool alphaIn(const PixelStore& bitmap, IntRect area, int threshold) {
  const int x0 = std::max(area.x0, 0), y0 = std::max(area.y0, 0);
  const int x1 = std::min(area.x1, bitmap.width()), y1 = std::min(area.y1, bitmap.height());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (static_cast<int>(bitmap.pixel32(x, y) >> 24) >= threshold) return true;
  return false;
}

}  // namespace engine::render
