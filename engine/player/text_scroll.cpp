// Scrolling a field by whole lines: a line counts as shown when its bottom
// lies within the box's height less the gutters.
#include <algorithm>

#include "engine/player/edit_text.h"

namespace engine {
namespace {

float visibleHeight(const swf::EditTextDef& def) {
  return static_cast<float>(static_cast<std::int64_t>(def.bounds.yMax) - def.bounds.yMin) - 2 * kTextGutter;
}

}  // namespace

int EditText::maxScroll() const {
  const TextLayout& l = layout();
  std::size_t n = std::min(l.lineTops.size(), l.lineBottoms.size());
  float height = visibleHeight(definition());
  for (std::size_t s = 0; s < n; ++s)
    if (l.lineBottoms[n - 1] - l.lineTops[s] <= height) return static_cast<int>(s + 1);
  return n ? static_cast<int>(n) : 1;
}

// Kept as set, within the lines there were then: text changed later does not move it.
int EditText::scroll() const { return std::max(scroll_, 1); }

float EditText::scrollOffset() const {
  const TextLayout& l = layout();
  auto top = static_cast<std::size_t>(scroll() - 1);
  return top > 0 && top < l.lineTops.size() ? l.lineTops[top] : 0;
}

int EditText::bottomScroll() const {
  const TextLayout& l = layout();
  std::size_t n = std::min(l.lineTops.size(), l.lineBottoms.size());
  auto top = static_cast<std::size_t>(scroll() - 1);
  if (top >= n) return scroll();
  float height = visibleHeight(definition());
  std::size_t last = top + 1;
  while (last < n && l.lineBottoms[last] - l.lineTops[top] <= height) ++last;
  return static_cast<int>(last);
}

}  // namespace engine
