#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/swf/shape.h"

namespace engine::swf {

struct ShapeScratch;

// A movie's shapes. Loading only notes where each definition lies in the
// movie's data; a shape is turned into paths the first time it is asked
// for, and kept. Linking edges into paths is most of the work of reading a
// shape, so loading stays cheap and shapes never shown cost nothing. Like
// the movie, used from one thread.
class ShapeTable {
 public:
  // Converted shapes go into `store`, read from `data`: both the movie's.
  ShapeTable(const std::vector<std::uint8_t>& data, ShapeStore& store);
  ShapeTable(const ShapeTable&) = delete;
  ShapeTable& operator=(const ShapeTable&) = delete;
  ~ShapeTable();

  // A definition body after its character id, at `offset` in the data,
  // whose header readShapeHeader() accepted.
  void add(const Shape& header, std::uint32_t offset, std::uint32_t length, int shapeVersion);

  std::size_t size() const { return entries_.size(); }
  // The shape with its paths; records found damaged now give it none.
  const Shape& operator[](std::size_t i) const;
  // Known from loading, without converting.
  const TwipRect& bounds(std::size_t i) const { return entries_[i].shape.bounds; }

  std::size_t bytes() const;  // this table's own memory, the store aside
  void shrink();

 private:
  struct Entry {
    Shape shape;  // bounds and fill rule from loading; paths once converted
    std::uint32_t offset = 0, length = 0;
    std::uint8_t version = 0;
    bool converted = false;
  };
  void convert(Entry& e) const;

  const std::vector<std::uint8_t>& data_;
  ShapeStore& store_;
  mutable std::vector<Entry> entries_;
  mutable std::unique_ptr<ShapeScratch> scratch_;  // kept from one conversion to the next
};

}  // namespace engine::swf
