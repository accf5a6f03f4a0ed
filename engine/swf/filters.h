#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geom/filter.h"

namespace engine::swf {

class Reader;

// The filter values themselves are shared with the renderer.
using engine::Filter;
using engine::FilterColor;
using engine::FilterKind;

// A clip's filters as drawn. Lists never change once made; `serial` tells
// two apart without comparing them, also after one is gone.
struct FilterStack {
  std::vector<Filter> list;
  std::uint32_t serial = 0;
};
std::shared_ptr<const FilterStack> makeFilterStack(std::vector<Filter> list);

// Reads a FILTERLIST into `out`, reusing what it holds; false, with `out`
// left short, when a filter runs past the data or is of a kind we cannot size.
bool readFilters(Reader& r, std::vector<Filter>& out);

}  // namespace engine::swf
