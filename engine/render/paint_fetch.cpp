#include "engine/render/paint_fetch.h"

#include <algorithm>
#include <cmath>

#include "engine/render/pixel.h"

namespace engine::render {

namespace {

// Gradient positions are 16.16 fixed point, 1.0 = the whole ramp.
constexpr float kOne = 65536;
constexpr std::int32_t kFarPosition = 1 << 29;  // keeps the fixed point in range

std::int32_t toFixed(float t) { return std::int32_t(clampFinite(t * kOne, -kFarPosition, kFarPosition)); }

std::uint32_t rampAt(const GradientRamp& ramp, Spread spread, std::int32_t t) {
  if (spread == Spread::Pad)
    t = std::clamp(t, 0, 0x10000);
  else if (spread == Spread::Repeat)
    t &= 0xFFFF;
  else if ((t &= 0x1FFFF) > 0x10000)
    t = 0x20000 - t;
  return ramp.colors[(t * 255 + 0x8000) >> 16];
}

void fetchLinear(const Paint& p, Point at, int n, std::uint32_t* out) {
  // The gradient square's x runs from -16384 (ratio 0) to 16384 (ratio 255).
  float t0 = (at.x + 16384) / 32768, dt = p.toPaint.a / 32768;
  for (int i = 0; i < n; ++i) out[i] = rampAt(*p.ramp, p.spread, toFixed(t0 + dt * i));
}

void fetchRadial(const Paint& p, Point at, int n, std::uint32_t* out) {
  float x = at.x / 16384, y = at.y / 16384, dx = p.toPaint.a / 16384, dy = p.toPaint.b / 16384;
  float f = std::clamp(p.focal, -0.998f, 0.998f);
  if (f == 0) {
    for (int i = 0; i < n; ++i, x += dx, y += dy)
      out[i] = rampAt(*p.ramp, p.spread, toFixed(std::sqrt(x * x + y * y)));
    return;
  }
  // The position t puts the pixel on the circle scaled by t about the focal
  // point: the ray from the focus through the pixel meets the rim at 1 / t.
  float k = 1 / (1 - f * f);
  for (int i = 0; i < n; ++i, x += dx, y += dy) {
    float ux = x - f, fu = f * ux, uu = ux * ux + y * y;
    out[i] = rampAt(*p.ramp, p.spread, toFixed((fu + std::sqrt(fu * fu + (1 - f * f) * uu)) * k));
  }
}

int wrap(int v, int size) {
  v %= size;
  return v < 0 ? v + size : v;
}

std::uint32_t texel(const Surface& s, int u, int v, bool repeat) {
  u = repeat ? wrap(u, s.width) : std::clamp(u, 0, s.width - 1);
  v = repeat ? wrap(v, s.height) : std::clamp(v, 0, s.height - 1);
  return s.pixels[std::size_t(v) * s.stride + u];
}

// Both weights in one sum, so that equal texels come back unchanged.
std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  std::uint32_t rb = ((a & 0x00FF00FF) * (256 - f) + (b & 0x00FF00FF) * f) >> 8 & 0x00FF00FF;
  std::uint32_t ag = ((a >> 8 & 0x00FF00FF) * (256 - f) + (b >> 8 & 0x00FF00FF) * f) & 0xFF00FF00;
  return rb | ag;
}

void fetchBitmap(const Paint& p, Point at, int n, std::uint32_t* out) {
  const Surface& s = *p.bitmap;
  float dx = p.toPaint.a, dy = p.toPaint.b;
  float far = float(1 << 24);
  for (int i = 0; i < n; ++i) {
    float u = clampFinite(at.x + dx * i, -far, far), v = clampFinite(at.y + dy * i, -far, far);
    if (!p.smooth) {
      out[i] = texel(s, int(std::floor(u)), int(std::floor(v)), p.repeat);
      continue;
    }
    // Bilinear between the four nearest texel centres, 8-bit weights.
    u -= 0.5f, v -= 0.5f;
    float fu = std::floor(u), fv = std::floor(v);
    int iu = int(fu), iv = int(fv);
    std::uint32_t wu = std::uint32_t((u - fu) * 256), wv = std::uint32_t((v - fv) * 256);
    std::uint32_t top = lerp(texel(s, iu, iv, p.repeat), texel(s, iu + 1, iv, p.repeat), wu);
    std::uint32_t bottom = lerp(texel(s, iu, iv + 1, p.repeat), texel(s, iu + 1, iv + 1, p.repeat), wu);
    out[i] = lerp(top, bottom, wv);
  }
  if (p.bitmapTransform.isIdentity()) return;
  for (int i = 0; i < n; ++i) out[i] = premultiply(p.bitmapTransform.apply(unpremultiply(out[i])));
}

}  // namespace

void fetchSpan(const Paint& paint, int x, int y, int n, std::uint32_t* out) {
  Point at = paint.toPaint.apply({x + 0.5f, y + 0.5f});
  switch (paint.kind) {
    case Paint::Kind::Solid:
      std::fill(out, out + n, paint.color);
      return;
    case Paint::Kind::Linear:
      if (paint.ramp) return fetchLinear(paint, at, n, out);
      break;
    case Paint::Kind::Radial:
      if (paint.ramp) return fetchRadial(paint, at, n, out);
      break;
    case Paint::Kind::Bitmap:
      if (paint.bitmap && paint.bitmap->width > 0 && paint.bitmap->height > 0)
        return fetchBitmap(paint, at, n, out);
      break;
  }
  std::fill(out, out + n, 0u);
}

}  // namespace engine::render
