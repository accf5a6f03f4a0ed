/*
 * Reads button definitions, and the colour and sound tags that amend them, from bounded byte
 * spans. Records are copied out, while actions and sound settings are kept as ranges in the
 * movie's data, each made by adding the body's `offset` to a position within it. parseButton
 * resets the whole button, so it has to run before the other two functions, which write into an
 * existing one.
 */
#include "engine/swf/button.h"

#include "engine/swf/reader.h"

namespace engine::swf {
namespace {

constexpr std::size_t kMaxRecords = 4096;

bool readRecords(Reader& r, int version, Button& out) {
  while (r.ok() && !r.atEnd() && out.records.size() < kMaxRecords) {
    std::uint8_t flags = r.u8();
    // A zero flags byte ends the list; reaching the end of the body without one is accepted too.
    if (flags == 0) return true;
    ButtonRecord rec;
    rec.states = flags & 0x0F;
    rec.character = r.u16();
    rec.depth = r.u16();
    rec.matrix = readMatrix(r);
    if (version == 2) {
      rec.colorTransform = readColorTransform(r, true);
      if (flags & 0x10) {  // filter list: skipped through a placement-shaped reader
        std::uint8_t count = r.u8();
        for (int i = 0; i < count && r.ok(); ++i) {
          std::uint8_t kind = r.u8();
          // Bytes after the kind byte, indexed by kind; the zeros at 4, 5 and 7 are placeholders
          // for the variable sizes worked out below.
          static const std::uint16_t sizes[] = {23, 9, 15, 27, 0, 0, 80, 0};
          if (kind > 7) return false;
          if (kind == 4 || kind == 7) {
            // Five bytes a colour and 19 fixed: two colours skip 29.
            std::size_t colors = r.u8();
            r.skip(colors * 5 + 19);
          } else if (kind == 5) {
            std::size_t w = r.u8(), h = r.u8();
            // Four bytes a matrix cell and 13 fixed: a 3 by 3 matrix skips 49.
            r.skip(8 + w * h * 4 + 5);
          } else {
            r.skip(sizes[kind]);
          }
        }
      }
      if (flags & 0x20) r.u8();  // blend mode
    }
    // A record cut short is dropped, but those before it stay.
    if (r.ok()) out.records.push_back(rec);
  }
  return r.ok();
}

}  // namespace

bool parseButton(std::span<const std::uint8_t> body, std::uint32_t offset, int version, Button& out) {
  out = Button{};
  Reader r(body.data(), body.size());
  auto range = [&](std::size_t from, std::size_t length) {
    return ByteRange{offset + static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(length)};
  };
  if (version == 1) {
    if (!readRecords(r, 1, out)) return !out.records.empty();
    std::size_t at = static_cast<std::size_t>(r.here() - body.data());
    if (!r.atEnd()) out.actions.push_back({button_condition::OverDownToOverUp, range(at, r.remaining())});
    return true;
  }
  out.trackAsMenu = r.u8() & 0x01;
  std::uint16_t actionOffset = r.u16();
  // The offset counts from its own field, which the reader has just passed, hence the 2 taken off:
  // an offset of 12 lies 10 bytes ahead.
  const std::uint8_t* actionsStart = r.here() + (actionOffset >= 2 ? actionOffset - 2 : 0);
  // Damaged records do not stop the actions from being read, as these are found by offset.
  if (!readRecords(r, 2, out) && out.records.empty()) return false;
  if (actionOffset == 0) return true;
  std::size_t pos = static_cast<std::size_t>(actionsStart - body.data());
  while (pos + 4 <= body.size()) {
    std::uint16_t size = static_cast<std::uint16_t>(body[pos] | body[pos + 1] << 8);
    std::uint16_t conditions = static_cast<std::uint16_t>(body[pos + 2] << 8 | body[pos + 3]);
    std::size_t end = size ? pos + size : body.size();
    // A size that overruns the body or does not cover its own four-byte header makes this the last
    // action, running to the body's end.
    if (end > body.size() || end < pos + 4) end = body.size();
    out.actions.push_back({conditions, range(pos + 4, end - pos - 4)});
    if (size == 0) break;
    pos = end;
  }
  return true;
}

void applyButtonCxform(std::span<const std::uint8_t> body, Button& button) {
  Reader r(body.data(), body.size());
  ColorTransform cx = readColorTransform(r, false);
  if (!r.ok()) return;
  for (ButtonRecord& rec : button.records) rec.colorTransform = cx;
}

void parseButtonSounds(std::span<const std::uint8_t> body, std::uint32_t offset, Button& button) {
  Reader r(body.data(), body.size());
  for (int i = 0; i < 4 && r.ok() && !r.atEnd(); ++i) {
    std::uint16_t id = r.u16();
    // An empty slot is the id alone, with no SOUNDINFO to step over.
    if (!r.ok() || id == 0) continue;
    // SOUNDINFO: flags, then the optional parts they announce.
    const std::uint8_t* start = r.here();
    std::uint8_t flags = r.u8();
    if (flags & 0x01) r.u32();                                     // in point
    if (flags & 0x02) r.u32();                                     // out point
    if (flags & 0x04) r.u16();                                     // loops
    if (flags & 0x08) r.skip(static_cast<std::size_t>(r.u8()) * 8);  // envelope
    // The slot is filled only once its SOUNDINFO has been read whole, so a truncated one keeps its
    // previous value.
    if (!r.ok()) return;
    button.sounds[static_cast<std::size_t>(i)] = id;
    button.soundInfo[static_cast<std::size_t>(i)] = {offset + static_cast<std::uint32_t>(start - body.data()),
                                                     static_cast<std::uint32_t>(r.here() - start)};
  }
}

}  // namespace engine::swf
