#pragma once
#include <cstdint>

#include "engine/geom/geometry.h"
#include "engine/render/surface.h"

namespace engine::render {

enum class Spread : std::uint8_t { Pad, Reflect, Repeat };
enum class Interpolation : std::uint8_t { Rgb, LinearRgb };

struct GradientStop {
  std::uint8_t ratio = 0;
  Rgba color;
};

// 256 premultiplied BGRA colours along a gradient, colour transform applied.
struct GradientRamp {
  std::uint32_t colors[256];
};
void buildGradientRamp(const GradientStop* stops, int count, Interpolation interpolation,
                       const ColorTransform& cx, GradientRamp& out);

// What fills the covered pixels. `toPaint` maps device pixels to the paint's
// own space: SWF gradient space (the square -16384..16384 twips-units, the
// gradient's matrix times the shape's matrix, inverted), or bitmap pixels.
struct Paint {
  enum class Kind : std::uint8_t { Solid, Linear, Radial, Bitmap };
  Kind kind = Kind::Solid;
  std::uint32_t color = 0;  // Solid: premultiplied BGRA
  Matrix toPaint;
  const GradientRamp* ramp = nullptr;  // Linear, Radial
  Spread spread = Spread::Pad;
  float focal = 0;  // Radial: focal point, -1..1 along the x axis
  const Surface* bitmap = nullptr;  // Bitmap: premultiplied pixels
  bool repeat = false, smooth = true;
  ColorTransform bitmapTransform;  // Bitmap: applied per pixel

  static Paint solid(Rgba c);  // c not premultiplied
};

}  // namespace engine::render
