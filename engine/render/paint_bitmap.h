#pragma once
#include <cstdint>

#include "engine/render/paint.h"

namespace engine::render {

// A bitmap paint's premultiplied colours for n pixels along a row, `at`
// being the first pixel's centre in bitmap pixels. Nearest texel or
// bilinear between texel centres; outside the bitmap a repeating paint
// wraps and a clipped one carries its edge texels on, as Flash Player does.
void fetchBitmapSpan(const Paint& paint, Point at, int n, std::uint32_t* out);

}  // namespace engine::render
