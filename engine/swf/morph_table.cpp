/*
 * Keeps the morph shapes of a movie as positions in its data and builds outlines when they are
 * asked for. add stores bounds and position only; at parses the body on first use, then remakes
 * the shape when the ratio differs from the entry's last one. The shape returned is the entry's
 * own, so another ratio for the same entry overwrites it. Although const, at changes the entry and
 * the shared scratch, so two calls must not run at once.
 */
#include "engine/swf/morph_table.h"

#include "engine/swf/shape_paths.h"
#include "engine/swf/shrink.h"

namespace engine::swf {

MorphTable::MorphTable(const std::vector<std::uint8_t>& data) : data_(data) {}

MorphTable::~MorphTable() = default;

void MorphTable::add(const TwipRect& start, const TwipRect& end, std::uint32_t offset, std::uint32_t length,
                     int version) {
  auto e = std::make_unique<Entry>();
  e->start = start;
  e->end = end;
  e->offset = offset;
  e->length = length;
  e->version = static_cast<std::uint8_t>(version);
  e->shape.bounds = start;
  entries_.push_back(std::move(e));
}

TwipRect MorphTable::bounds(std::size_t i, std::uint16_t ratio) const {
  const Entry& e = *entries_[i];
  return morphBounds(e.start, e.end, ratio);
}

const Shape& MorphTable::at(std::size_t i, std::uint16_t ratio) const {
  Entry& e = *entries_[i];
  if (e.ratio == ratio) return e.shape;
  if (!e.read) {
    // Set before parsing, so a damaged body is tried once and then stays an empty definition.
    e.read = true;
    parseMorphShape(Reader(data_.data() + e.offset, e.length), e.version, e.definition);
    // The edges are left out because pairEdges reserves their final number.
    shrinkToFit(e.definition.fills);
    shrinkToFit(e.definition.stops);
    shrinkToFit(e.definition.lines);
  }
  if (!scratch_) scratch_ = std::make_unique<ShapeScratch>();
  e.ratio = ratio;
  morphAt(e.definition, ratio, *scratch_, e.store, e.shape);
  return e.shape;
}

std::size_t MorphTable::bytes() const {
  std::size_t n = entries_.capacity() * sizeof(entries_[0]);
  for (const auto& p : entries_) {
    const MorphDefinition& d = p->definition;
    n += sizeof(Entry) + p->store.bytes() + d.fills.capacity() * sizeof(MorphFillStyle) +
         d.stops.capacity() * sizeof(MorphGradientStop) + d.lines.capacity() * sizeof(MorphLineStyle) +
         d.edges.capacity() * sizeof(MorphEdge);
  }
  return n;
}

void MorphTable::shrink() { shrinkToFit(entries_); }

}  // namespace engine::swf
