#pragma once
#include <cstdint>

#include "engine/render/paint.h"

namespace engine::render {

// The paint's premultiplied colours at the centres of pixels (x .. x+n-1, y).
// `out` has room for n + 3: gradients store whole groups of four.
void fetchSpan(const Paint& paint, int x, int y, int n, std::uint32_t* out);

}  // namespace engine::render
