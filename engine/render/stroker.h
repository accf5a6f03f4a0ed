#pragma once
#include "engine/render/path.h"
#include "engine/render/rasterizer.h"

namespace engine::render {

// Appends to `out` the outline of `centre` stroked with `style`: closed
// polygons for runs of segments, joins and caps, all wound the same way, so
// that a non-zero fill of `out` is the stroke.
void strokePath(const Path& centre, const StrokeStyle& style, Path& out, StrokeScratch& scratch);

}  // namespace engine::render
