#pragma once
#include <cstdint>

#include "engine/render/coverage_run.h"
#include "engine/render/paint.h"

namespace engine::render {

// Blends a gradient over one row's runs (row = the target row's pixel 0) as
// its colours are computed, four at a time, with no buffer between: the same
// pixels as fetching the row's colours and then blending them. False, and
// nothing drawn, for a paint that is no gradient or where the CPU lacks SSE2.
bool blendGradientRow(const Paint& paint, int y, const CoverageRun* runs, int count, std::uint32_t* row);

}  // namespace engine::render
