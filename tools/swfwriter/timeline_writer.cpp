/*
 * Builds the bodies of the tags that place, change and remove characters on a timeline, and
 * collects such tags into sprites. The free functions return a body without its tag header.
 * SpriteWriter adds the header, gathers the tags in call order and counts the frames; defineSprite
 * then wraps the result in a single tag of the movie.
 */
#include "tools/swfwriter/timeline_writer.h"

#include <algorithm>
#include <cmath>

namespace swfwriter {

void writeColorTransform(BitWriter& w, const ColorTransform& cx, bool withAlpha) {
  // Multipliers are fixed point with 8 fraction bits: 1.0 becomes 256 and 0.5 becomes 128.
  auto fix = [](double v) { return static_cast<std::int32_t>(std::lround(v * 256)); };
  std::int32_t mul[4] = {fix(cx.rMul), fix(cx.gMul), fix(cx.bMul), fix(cx.aMul)};
  std::int32_t add[4] = {cx.rAdd, cx.gAdd, cx.bAdd, cx.aAdd};
  int channels = withAlpha ? 4 : 3;
  bool hasMul = false, hasAdd = false;
  // Only channels that get written count, so without alpha a changed aMul does not bring in the
  // multipliers.
  for (int i = 0; i < channels; ++i) {
    hasMul |= mul[i] != 256;
    hasAdd |= add[i] != 0;
  }
  // All values share one width. Multipliers of 0.5 and 1.0 need 9 and 10 bits with the sign, so n
  // is 10. The field for n has 4 bits, which limits values to -16384 to 16383.
  int n = 1;
  for (int i = 0; i < channels; ++i) {
    if (hasMul) n = std::max(n, BitWriter::signedBits({mul[i]}));
    if (hasAdd) n = std::max(n, BitWriter::signedBits({add[i]}));
  }
  w.align();
  // The add flag comes before the multiply flag, but the multipliers come before the addends.
  w.ub(hasAdd, 1);
  w.ub(hasMul, 1);
  w.ub(static_cast<std::uint32_t>(n), 4);
  if (hasMul)
    for (int i = 0; i < channels; ++i) w.sb(mul[i], n);
  if (hasAdd)
    for (int i = 0; i < channels; ++i) w.sb(add[i], n);
  w.align();
}

// Tests the same optionals as placementFlags, so each field present has its bit. Presence decides,
// not value: a ratio of 0 is still written. move is a flag with no field.
static void writePlacementFields(BitWriter& w, const Placement& p) {
  if (p.character) w.u16(*p.character);
  if (p.matrix) writeMatrix(w, *p.matrix);
  if (p.colorTransform) writeColorTransform(w, *p.colorTransform, true);
  if (p.ratio) w.u16(*p.ratio);
  if (p.name) w.string(p.name->c_str());
  if (p.clipDepth) w.u16(*p.clipDepth);
}

static std::uint8_t placementFlags(const Placement& p) {
  return static_cast<std::uint8_t>((p.clipDepth ? 0x40 : 0) | (p.name ? 0x20 : 0) | (p.ratio ? 0x10 : 0) |
                                   (p.colorTransform ? 0x08 : 0) | (p.matrix ? 0x04 : 0) |
                                   (p.character ? 0x02 : 0) | (p.move ? 0x01 : 0));
}

std::vector<std::uint8_t> placeObject2(const Placement& p) {
  BitWriter w;
  w.u8(placementFlags(p));
  w.u16(p.depth);
  writePlacementFields(w, p);
  return w.take();
}

std::vector<std::uint8_t> placeObject3(const Placement& p) {
  BitWriter w;
  w.u8(placementFlags(p));
  // The second flag byte goes between the first and the depth, which is why placeObject3 cannot
  // just extend the body of placeObject2.
  w.u8(static_cast<std::uint8_t>((p.blendMode ? 0x02 : 0) | (p.filters ? 0x01 : 0)));
  w.u16(p.depth);
  writePlacementFields(w, p);
  if (p.filters) w.bytes(*p.filters);
  if (p.blendMode) w.u8(*p.blendMode);
  return w.take();
}

std::vector<std::uint8_t> placeObject(std::uint16_t character, std::uint16_t depth, const Matrix& m,
                                      const std::optional<ColorTransform>& cx) {
  BitWriter w;
  w.u16(character);
  w.u16(depth);
  writeMatrix(w, m);
  // No flag marks the transform; a reader finds it by the bytes left in the tag.
  if (cx) writeColorTransform(w, *cx, false);
  return w.take();
}

std::vector<std::uint8_t> removeObject(std::uint16_t character, std::uint16_t depth) {
  BitWriter w;
  w.u16(character);
  w.u16(depth);
  return w.take();
}

std::vector<std::uint8_t> frameLabel(const std::string& name) {
  BitWriter w;
  w.string(name.c_str());
  return w.take();
}

void SpriteWriter::tag(std::uint16_t code, const std::vector<std::uint8_t>& body) {
  // The header holds the body's length, so a body must be complete before it is added.
  MovieWriter::writeTagHeader(tags_, code, static_cast<std::uint32_t>(body.size()));
  tags_.bytes(body);
}

void SpriteWriter::remove(std::uint16_t depth) {
  BitWriter w;
  w.u16(depth);
  tag(tag::RemoveObject2, w.take());
}

void SpriteWriter::showFrame() {
  tag(tag::ShowFrame, {});
  ++frames_;
}

// Leaves the collected tags as they are and puts the End tag into the result alone, so the sprite
// can still grow or be defined again under another id.
std::vector<std::uint8_t> SpriteWriter::body(std::uint16_t id) const {
  BitWriter w;
  w.u16(id);
  w.u16(static_cast<std::uint16_t>(frames_));
  w.bytes(tags_.data());
  MovieWriter::writeTagHeader(w, tag::End, 0);
  return w.take();
}

std::uint16_t defineSprite(MovieWriter& movie, const SpriteWriter& sprite) {
  std::uint16_t id = movie.newCharacterId();
  movie.tag(tag::DefineSprite, sprite.body(id));
  return id;
}

}  // namespace swfwriter
