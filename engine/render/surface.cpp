/*
 * ANDs each row's pixels together, so one alpha below 255 clears a top-byte bit; a surface without
 * pixels counts as opaque.
 */
#include "engine/render/surface.h"

namespace engine::render {

bool allOpaque(const Surface& s) {
  for (int y = 0; y < s.height; ++y) {
    const std::uint32_t* row = s.pixels + std::size_t(y) * std::size_t(s.stride);
    std::uint32_t alpha = 0xFF000000u;
    for (int x = 0; x < s.width; ++x) alpha &= row[x];
    if (alpha != 0xFF000000u) return false;
  }
  return true;
}

}  // namespace engine::render
