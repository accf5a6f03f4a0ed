#include "engine/render/filters.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/filter_blur.h"
#include "engine/render/filter_color.h"
#include "engine/render/filter_convolution.h"

namespace engine::render {
namespace {

// Past this a convolution costs more a pixel than any real movie asks.
constexpr int kMaxConvolutionCells = 15 * 15;
// The IDE stacks a handful; a file may list 255, each over the whole layer.
constexpr std::size_t kMaxFilters = 32;

std::span<const Filter> drawn(std::span<const Filter> list) {
  return list.first(std::min(list.size(), kMaxFilters));
}

bool isShadow(FilterKind k) {
  return k == FilterKind::DropShadow || k == FilterKind::Glow || k == FilterKind::Bevel ||
         k == FilterKind::GradientGlow || k == FilterKind::GradientBevel;
}

FilterMargins growthOf(const Filter& f, float scale) {
  FilterMargins m;
  if (f.kind == FilterKind::Blur || isShadow(f.kind)) {
    int rx = blurReach(f.blurX * scale, f.passes), ry = blurReach(f.blurY * scale, f.passes);
    int dx = 0, dy = 0;
    if (f.kind != FilterKind::Blur && f.kind != FilterKind::Glow) shadowOffset(f, scale, dx, dy);
    // Bevels look both ways; a shadow's one way is kept symmetric, which
    // costs a few pixels and keeps the box simple.
    dx = std::abs(dx);
    dy = std::abs(dy);
    m = {rx + dx, ry + dy, rx + dx, ry + dy};
  }
  return m;
}

FilterMargins readsOf(const Filter& f, float scale) {
  if (f.kind == FilterKind::Convolution) {
    int hx = f.matrixX / 2 + 1, hy = f.matrixY / 2 + 1;
    return {hx, hy, hx, hy};
  }
  return growthOf(f, scale);
}

void addTo(FilterMargins& total, const FilterMargins& m) {
  // Capped far past any screen: a hostile list cannot overflow the sums.
  constexpr int kCap = 1 << 20;
  total.left = std::min(kCap, total.left + m.left);
  total.top = std::min(kCap, total.top + m.top);
  total.right = std::min(kCap, total.right + m.right);
  total.bottom = std::min(kCap, total.bottom + m.bottom);
}

}  // namespace

FilterMargins filterGrowth(std::span<const Filter> list, float scale) {
  FilterMargins total;
  for (const Filter& f : drawn(list)) addTo(total, growthOf(f, scale));
  return total;
}

FilterMargins filterReach(std::span<const Filter> list, float scale) {
  FilterMargins total;
  for (const Filter& f : drawn(list)) addTo(total, readsOf(f, scale));
  return total;
}

IntRect grow(const IntRect& r, const FilterMargins& m) {
  // Saturating: a script's rectangles may reach the ends of the int range.
  auto add = [](std::int32_t v, std::int64_t by) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v + by, INT32_MIN, INT32_MAX));
  };
  return {add(r.x0, -std::int64_t{m.left}), add(r.y0, -std::int64_t{m.top}), add(r.x1, m.right), add(r.y1, m.bottom)};
}

void applyFilters(Surface& image, int x0, int y0, const IntRect& box, std::span<const Filter> list, float scale,
                  FilterScratch& scratch) {
  IntRect region = box;
  const IntRect all{0, 0, image.width, image.height};
  for (const Filter& f : drawn(list)) {
    // The region in the image's own pixels.
    IntRect local{region.x0 - x0, region.y0 - y0, region.x1 - x0, region.y1 - y0};
    IntRect inside{std::max(local.x0, 0), std::max(local.y0, 0), std::min(local.x1, all.x1), std::min(local.y1, all.y1)};
    switch (f.kind) {
      case FilterKind::Blur:
        blurPixels(image.pixels, image.width, image.height, image.stride, f.blurX * scale, f.blurY * scale, f.passes,
                   scratch.line);
        break;
      case FilterKind::ColorMatrix:
        if (!inside.empty()) applyColorMatrix(image, inside, f.matrix);
        break;
      case FilterKind::Convolution:
        if (!inside.empty() && f.matrixX * f.matrixY <= kMaxConvolutionCells)
          applyConvolution(image, inside, f, scratch.convolution);
        break;
      default:
        applyShadow(image, f, scale, scratch.shadow);
        break;
    }
    region = grow(region, growthOf(f, scale));
  }
}

}  // namespace engine::render
