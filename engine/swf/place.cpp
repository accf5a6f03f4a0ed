/*
 * Reads the bodies of the placing and removing tags. parsePlace() clears the caller's Place, then
 * fills it: PlaceObject has a fixed layout read by parsePlace1(), while the later versions start
 * with flags telling which fields follow. The clip actions are a view into the body, which has to
 * outlive them.
 */
#include "engine/swf/place.h"

#include "engine/swf/filters.h"
#include "engine/swf/reader.h"
#include "engine/swf/tags.h"

namespace engine::swf {
namespace {

bool parsePlace1(Reader& r, Place& p) {
  p.hasCharacter = p.hasMatrix = true;
  p.character = r.u16();
  p.depth = r.u16();
  p.matrix = readMatrix(r);
  if (!r.ok()) return false;
  if (!r.atEnd()) {
    p.colorTransform = readColorTransform(r, false);
    p.hasColorTransform = r.ok();
  }
  return true;
}

}  // namespace

bool parsePlace(std::uint16_t code, std::span<const std::uint8_t> body, Place& p) {
  // The filter list keeps its room from the last read (see readFilters).
  std::vector<Filter> filters = std::move(p.filters);
  p = Place{};
  p.filters = std::move(filters);
  Reader r(body.data(), body.size());
  if (code == tag::PlaceObject) return parsePlace1(r, p);
  std::uint8_t flags = r.u8();
  std::uint8_t flags3 = code == tag::PlaceObject3 ? r.u8() : 0;
  p.depth = r.u16();
  // Not kept but still read, as the fields after it would otherwise be taken from the wrong place.
  if (flags3 & 0x08 || (flags3 & 0x10 && flags & 0x02)) r.string();  // class name
  p.move = flags & 0x01;
  p.hasCharacter = flags & 0x02;
  p.hasMatrix = flags & 0x04;
  p.hasColorTransform = flags & 0x08;
  p.hasRatio = flags & 0x10;
  p.hasName = flags & 0x20;
  p.hasClipDepth = flags & 0x40;
  if (p.hasCharacter) p.character = r.u16();
  if (p.hasMatrix) p.matrix = readMatrix(r);
  if (p.hasColorTransform) p.colorTransform = readColorTransform(r, true);
  if (p.hasRatio) p.ratio = r.u16();
  if (p.hasName) p.name = r.string();
  if (p.hasClipDepth) p.clipDepth = r.u16();
  if (!r.ok()) return false;
  // A filter list we cannot read costs only the filters and what follows them.
  if (flags3 & 0x01) {
    p.hasFilters = true;
    if (!readFilters(r, p.filters)) {
      // Without the list's true end the blend mode and clip actions cannot be found, so they keep
      // their defaults.
      p.hasFilters = false;
      return true;
    }
  }
  if (flags3 & 0x02) p.blendMode = r.u8();
  if (flags3 & 0x04) r.u8();  // cache as bitmap
  if (flags & 0x80 && r.ok()) p.clipActions = {r.here(), r.remaining()};
  return true;
}

bool parseRemove(std::uint16_t code, std::span<const std::uint8_t> body, std::uint16_t& depth) {
  Reader r(body.data(), body.size());
  // The older tag puts the id before the depth: the body 05 00 02 00 clears depth 2.
  if (code == tag::RemoveObject) r.u16();  // the character id
  depth = r.u16();
  return r.ok();
}

}  // namespace engine::swf
