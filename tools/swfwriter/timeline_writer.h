#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/swfwriter/movie_writer.h"

namespace swfwriter {

// CXFORMWITHALPHA: c' = c * mul + add.
struct ColorTransform {
  double rMul = 1, gMul = 1, bMul = 1, aMul = 1;
  std::int32_t rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;
};
void writeColorTransform(BitWriter& w, const ColorTransform& cx, bool withAlpha);

// Everything PlaceObject2 and PlaceObject3 can say about a depth.
struct Placement {
  std::uint16_t depth = 1;
  std::optional<std::uint16_t> character;
  bool move = false;
  std::optional<Matrix> matrix;
  std::optional<ColorTransform> colorTransform;
  std::optional<std::uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<std::uint16_t> clipDepth;
  // PlaceObject3 only; written raw, so tests can make any filter list.
  std::optional<std::vector<std::uint8_t>> filters;
  std::optional<std::uint8_t> blendMode;
};

std::vector<std::uint8_t> placeObject2(const Placement& p);
std::vector<std::uint8_t> placeObject3(const Placement& p);
std::vector<std::uint8_t> placeObject(std::uint16_t character, std::uint16_t depth, const Matrix& m,
                                      const std::optional<ColorTransform>& cx = std::nullopt);
std::vector<std::uint8_t> removeObject(std::uint16_t character, std::uint16_t depth);
std::vector<std::uint8_t> frameLabel(const std::string& name);

// The tags of a sprite's own timeline; body() is a DefineSprite body.
class SpriteWriter {
 public:
  void tag(std::uint16_t code, const std::vector<std::uint8_t>& body);
  void place(const Placement& p) { tag(tag::PlaceObject2, placeObject2(p)); }
  void remove(std::uint16_t depth);
  void showFrame();
  std::vector<std::uint8_t> body(std::uint16_t id) const;

 private:
  BitWriter tags_;
  int frames_ = 0;
};

// Defines the sprite in the movie and returns its character id.
std::uint16_t defineSprite(MovieWriter& movie, const SpriteWriter& sprite);

}  // namespace swfwriter
