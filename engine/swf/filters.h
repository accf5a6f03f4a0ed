#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::swf {

class Reader;

// One filter of a PlaceObject3 filter list, or of a script's filter object.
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

// A clip's filters as drawn. Lists never change once made; `serial` tells
// two apart without comparing them, also after one is gone.
struct FilterStack {
  std::vector<Filter> list;
  std::uint32_t serial = 0;
};
std::shared_ptr<const FilterStack> makeFilterStack(std::vector<Filter> list);

// Reads a FILTERLIST into `out`, reusing what it holds; false, with `out`
// left short, when a filter runs past the data or is of a kind we cannot size.
bool readFilters(Reader& r, std::vector<Filter>& out);

}  // namespace engine::swf
