#include "engine/geom/geometry.h"

#include <cmath>

namespace engine {

Matrix Matrix::inverse() const {
  // Doubles: a movie's matrices mix scales near 1/20 with translations in
  // the tens of thousands, and float loses the translation's low bits.
  double det = double(a) * d - double(b) * c;
  if (std::fabs(det) < 1e-12) return {1, 0, 0, 1, -tx, -ty};
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {float(ia), float(ib), float(ic), float(id), float(-(ia * tx + ic * ty)),
          float(-(ib * tx + id * ty))};
}

namespace {
std::uint8_t channel(std::uint8_t c, float mul, float add) {
  float v = c * mul + add;
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return std::uint8_t(v);  // truncates, as the player's 8.8 fixed point does
}
}  // namespace

Rgba ColorTransform::apply(Rgba c) const {
  return {channel(c.r, rMul, rAdd), channel(c.g, gMul, gAdd), channel(c.b, bMul, bAdd),
          channel(c.a, aMul, aAdd)};
}

ColorTransform ColorTransform::operator*(const ColorTransform& in) const {
  return {in.rMul * rMul,        in.gMul * gMul,        in.bMul * bMul,        in.aMul * aMul,
          in.rAdd * rMul + rAdd, in.gAdd * gMul + gAdd, in.bAdd * bMul + bAdd, in.aAdd * aMul + aAdd};
}

bool ColorTransform::isIdentity() const {
  return rMul == 1 && gMul == 1 && bMul == 1 && aMul == 1 && rAdd == 0 && gAdd == 0 &&
         bAdd == 0 && aAdd == 0;
}

}  // namespace engine
