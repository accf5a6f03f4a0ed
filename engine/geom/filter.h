#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// One filter of an object, as a PlaceObject3 filter list or a script's
// filter object gives it, and as the renderer runs it.
// Sizes are in stage pixels, the angle in radians.
enum class FilterKind : std::uint8_t {
  DropShadow, Blur, Glow, Bevel, GradientGlow, Convolution, ColorMatrix, GradientBevel,
};

struct FilterColor {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const FilterColor&) const = default;
};

struct Filter {
  static constexpr int kMaxStops = 16;

  FilterKind kind = FilterKind::Blur;
  float blurX = 0, blurY = 0;
  float angle = 0, distance = 0;
  float strength = 1;
  std::uint8_t passes = 1;
  bool inner = false, knockout = false;
  bool compositeSource = true;  // false: the object itself is hidden
  bool onTop = false;           // a bevel on both sides of the edge
  FilterColor color;            // shadow or glow; a bevel's shadow side
  FilterColor highlight;        // a bevel's lit side
  // Gradient glow and bevel: the colours along the amount, 0 to 255.
  std::uint8_t stopCount = 0;
  FilterColor stops[kMaxStops];
  std::uint8_t ratios[kMaxStops] = {};
  // Convolution: matrixX columns by matrixY rows in `matrix`; a colour
  // matrix keeps its 4 x 5 numbers there.
  std::uint8_t matrixX = 0, matrixY = 0;
  float divisor = 1, bias = 0;
  bool clamp = true, preserveAlpha = true;
  std::vector<float> matrix;

  bool operator==(const Filter&) const = default;
};

}  // namespace engine
