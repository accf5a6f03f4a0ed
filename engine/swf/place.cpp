#include "engine/swf/place.h"

#include "engine/swf/reader.h"
#include "engine/swf/tags.h"

namespace engine::swf {
namespace {

// Skips a FILTERLIST; false when a filter is of a kind we cannot size.
bool skipFilters(Reader& r) {
  int count = r.u8();
  for (int i = 0; i < count && r.ok(); ++i) {
    switch (r.u8()) {
      case 0: r.skip(23); break;  // drop shadow
      case 1: r.skip(9); break;   // blur
      case 2: r.skip(15); break;  // glow
      case 3: r.skip(27); break;  // bevel
      case 4:                     // gradient glow
      case 7: {                   // gradient bevel
        std::size_t colors = r.u8();
        r.skip(colors * 5 + 19);
        break;
      }
      case 5: {  // convolution
        std::size_t w = r.u8(), h = r.u8();
        r.skip(8 + w * h * 4 + 5);
        break;
      }
      case 6: r.skip(80); break;  // colour matrix
      default: return false;
    }
  }
  return r.ok();
}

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
  p = Place{};
  Reader r(body.data(), body.size());
  if (code == tag::PlaceObject) return parsePlace1(r, p);
  std::uint8_t flags = r.u8();
  std::uint8_t flags3 = code == tag::PlaceObject3 ? r.u8() : 0;
  p.depth = r.u16();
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
  // Filters and blend modes are read so that what follows stays in step;
  // they are not drawn yet, and a filter we cannot read costs only them.
  if (flags3 & 0x01 && !skipFilters(r)) return true;
  if (flags3 & 0x02) p.blendMode = r.u8();
  if (flags3 & 0x04) r.u8();  // cache as bitmap
  if (flags & 0x80 && r.ok()) p.clipActions = {r.here(), r.remaining()};
  return true;
}

bool parseRemove(std::uint16_t code, std::span<const std::uint8_t> body, std::uint16_t& depth) {
  Reader r(body.data(), body.size());
  if (code == tag::RemoveObject) r.u16();  // the character id
  depth = r.u16();
  return r.ok();
}

}  // namespace engine::swf
