#pragma once
#include <cstdint>

namespace engine {

struct Point {
  float x = 0, y = 0;
};

// An affine transform as SWF writes it: x' = a*x + c*y + tx, y' = b*x + d*y + ty
// (a = ScaleX, b = RotateSkew0, c = RotateSkew1, d = ScaleY).
struct Matrix {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // This transform after `inner`: (*this * inner).apply(p) == apply(inner.apply(p)).
  Matrix operator*(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  Matrix inverse() const;  // the identity's translation part when singular
};

// Integer rectangle, half-open: [x0, x1) x [y0, y1).
struct IntRect {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// SWF colour transform: c' = c * mul + add per channel, clamped to 0..255.
struct ColorTransform {
  float rMul = 1, gMul = 1, bMul = 1, aMul = 1;
  float rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;

  Rgba apply(Rgba c) const;
  // This transform after `inner`.
  ColorTransform operator*(const ColorTransform& inner) const;
  bool isIdentity() const;
};

}  // namespace engine
