#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/swf/filters.h"

namespace engine::swf {

// PlaceObject, PlaceObject2 or PlaceObject3, read when its frame runs.
struct Place {
  std::uint16_t depth = 0;
  bool move = false;  // changes the object already at the depth
  bool hasCharacter = false, hasMatrix = false, hasColorTransform = false;
  bool hasRatio = false, hasName = false, hasClipDepth = false;
  std::uint16_t character = 0;
  Matrix matrix;
  ColorTransform colorTransform;
  std::uint16_t ratio = 0;
  std::string_view name;  // views the movie's control data
  std::uint16_t clipDepth = 0;
  std::uint8_t blendMode = 0;
  bool hasFilters = false;  // replaces the object's filters, with none when empty
  std::vector<Filter> filters;  // only when hasFilters: otherwise what an earlier read left
  std::span<const std::uint8_t> clipActions;  // the CLIPACTIONS record, empty when none
};

// False when the body is too short or malformed.
bool parsePlace(std::uint16_t code, std::span<const std::uint8_t> body, Place& out);

// RemoveObject or RemoveObject2: the depth to clear.
bool parseRemove(std::uint16_t code, std::span<const std::uint8_t> body, std::uint16_t& depth);

}  // namespace engine::swf
