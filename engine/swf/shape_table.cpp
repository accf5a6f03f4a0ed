/*
 * Remembers where each shape's bytes lie and parses them into the shared store the first time the
 * shape is indexed. Const access can therefore change the entries, the scratch and the store, and
 * both data and store must outlive the table.
 */
#include "engine/swf/shape_table.h"

#include "engine/swf/shape_paths.h"
#include "engine/swf/shrink.h"

namespace engine::swf {

ShapeTable::ShapeTable(const std::vector<std::uint8_t>& data, ShapeStore& store) : data_(data), store_(store) {}

// Defined here, where ShapeScratch is complete, as unique_ptr needs to delete it.
ShapeTable::~ShapeTable() = default;

void ShapeTable::add(const Shape& header, std::uint32_t offset, std::uint32_t length, int shapeVersion) {
  Entry e;
  e.shape = header;
  e.offset = offset;
  e.length = length;
  e.version = static_cast<std::uint8_t>(shapeVersion);
  entries_.push_back(e);
}

// The reference points into entries_, so a later add() may invalidate it.
const Shape& ShapeTable::operator[](std::size_t i) const {
  Entry& e = entries_[i];
  if (!e.converted) convert(e);
  return e.shape;
}

void ShapeTable::convert(Entry& e) const {
  // Set before parsing, so a damaged shape is tried once and then keeps its header.
  e.converted = true;
  if (!scratch_) scratch_ = std::make_unique<ShapeScratch>();
  Reader r(data_.data() + e.offset, e.length);
  Shape s;
  if (parseShape(r, e.version, store_, s, *scratch_)) e.shape = s;
}

std::size_t ShapeTable::bytes() const {
  std::size_t n = entries_.capacity() * sizeof(Entry);
  if (!scratch_) return n;
  const ShapeScratch& s = *scratch_;
  auto held = [](const auto& v) { return v.capacity() * sizeof(v[0]); };
  n += sizeof(ShapeScratch) + held(s.points) + held(s.edges) + held(s.layers) + held(s.directed) +
       held(s.grouped) + held(s.sideStyle) + held(s.fillStart) + held(s.lined) + held(s.lineStart) +
       held(s.lineOrder) + held(s.styleOf) + held(s.groupStart) + held(s.order) + held(s.used) + held(s.firstFree);
  return n;
}

void ShapeTable::shrink() { shrinkToFit(entries_); }

}  // namespace engine::swf
