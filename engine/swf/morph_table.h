#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/swf/morph_shape.h"
#include "engine/swf/shape.h"

namespace engine::swf {

struct ShapeScratch;

// A movie's morph shapes. Like shapes, a definition is only noted at load
// and read when first drawn. Each morph keeps the shape of the last ratio
// asked for in a store of its own, so a morph held at one ratio is made
// once, and a changing one reuses its buffers. Used from one thread.
class MorphTable {
 public:
  explicit MorphTable(const std::vector<std::uint8_t>& data);
  MorphTable(const MorphTable&) = delete;
  MorphTable& operator=(const MorphTable&) = delete;
  ~MorphTable();

  // A DefineMorphShape (version 1) or DefineMorphShape2 (2) body after its
  // character id, at `offset` in the data, whose header readMorphHeader()
  // accepted.
  void add(const TwipRect& start, const TwipRect& end, std::uint32_t offset, std::uint32_t length, int version);

  std::size_t size() const { return entries_.size(); }
  // Known from loading, without reading the records.
  TwipRect bounds(std::size_t i, std::uint16_t ratio) const;
  // The shape at `ratio`, good until this morph is asked for another ratio;
  // its ranges are into store(i). Damaged records give it no paths.
  const Shape& at(std::size_t i, std::uint16_t ratio) const;
  const ShapeStore& store(std::size_t i) const { return entries_[i]->store; }

  std::size_t bytes() const;
  void shrink();

 private:
  struct Entry {
    TwipRect start, end;
    std::uint32_t offset = 0, length = 0;
    std::uint8_t version = 0;
    bool read = false;
    std::int32_t ratio = -1;  // of `shape`, -1 none yet
    MorphDefinition definition;
    ShapeStore store;
    Shape shape;
  };

  const std::vector<std::uint8_t>& data_;
  // Each on its own: an entry holds a whole store, too much to move as
  // the table grows while loading.
  std::vector<std::unique_ptr<Entry>> entries_;
  mutable std::unique_ptr<ShapeScratch> scratch_;
};

}  // namespace engine::swf
