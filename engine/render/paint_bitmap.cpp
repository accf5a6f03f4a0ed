#include "engine/render/paint_bitmap.h"

#include <algorithm>
#include <cmath>

#include "engine/render/pixel.h"

namespace engine::render {
namespace {

int wrap(int v, int size) {
  v %= size;
  return v < 0 ? v + size : v;
}

std::uint32_t texel(const Surface& s, int u, int v, bool repeat) {
  u = repeat ? wrap(u, s.width) : std::clamp(u, 0, s.width - 1);
  v = repeat ? wrap(v, s.height) : std::clamp(v, 0, s.height - 1);
  return s.pixels[std::size_t(v) * std::size_t(s.stride) + std::size_t(u)];
}

// Both weights in one sum, so that equal texels come back unchanged.
std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  std::uint32_t rb = ((a & 0x00FF00FF) * (256 - f) + (b & 0x00FF00FF) * f) >> 8 & 0x00FF00FF;
  std::uint32_t ag = ((a >> 8 & 0x00FF00FF) * (256 - f) + (b >> 8 & 0x00FF00FF) * f) & 0xFF00FF00;
  return rb | ag;
}

// Far enough that no bitmap's wrap or clamp changes, near enough for int.
constexpr float kFar = float(1 << 24);

}  // namespace

void fetchBitmapSpan(const Paint& p, Point at, int n, std::uint32_t* out) {
  const Surface& s = *p.bitmap;
  const float dx = p.toPaint.a, dy = p.toPaint.b;
  for (int i = 0; i < n; ++i) {
    float u = clampFinite(at.x + dx * float(i), -kFar, kFar), v = clampFinite(at.y + dy * float(i), -kFar, kFar);
    if (!p.smooth) {
      out[i] = texel(s, int(std::floor(u)), int(std::floor(v)), p.repeat);
      continue;
    }
    u -= 0.5f;
    v -= 0.5f;
    float fu = std::floor(u), fv = std::floor(v);
    int iu = int(fu), iv = int(fv);
    std::uint32_t wu = std::uint32_t((u - fu) * 256), wv = std::uint32_t((v - fv) * 256);
    std::uint32_t top = lerp(texel(s, iu, iv, p.repeat), texel(s, iu + 1, iv, p.repeat), wu);
    std::uint32_t bottom = lerp(texel(s, iu, iv + 1, p.repeat), texel(s, iu + 1, iv + 1, p.repeat), wu);
    out[i] = lerp(top, bottom, wv);
  }
  if (p.bitmapTransform.isIdentity()) return;
  // A transparent texel stays transparent: an added alpha does not bring
  // out the black behind it (the corpus's color-transform-add80-alpha).
  for (int i = 0; i < n; ++i)
    if (out[i]) out[i] = premultiply(p.bitmapTransform.apply(unpremultiply(out[i])));
}

}  // namespace engine::render
