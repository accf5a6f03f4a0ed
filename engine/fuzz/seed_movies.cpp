/*
 * Builds movies that reach morph shapes and filters. The morph makers share one pair of outlines
 * and one sequence of ratios and differ in their styles and in where the morph is placed; the
 * filter movie has a timeline of its own. A definition is written before the tags that place it,
 * since those refer to it by the number its definition returned.
 */
#include "engine/fuzz/seed_movies.h"

#include "tools/swfwriter/filter_writer.h"
#include "tools/swfwriter/morph_writer.h"
#include "tools/swfwriter/timeline_writer.h"

namespace engine::fuzz {
namespace {

using namespace swfwriter;

// A rectangle turning into a rounded blob, edge for edge, with curves
// paired with lines.
void outlines(MorphWriter& morph, int fill, int line) {
  ShapeWriter& a = morph.start();
  a.fill1(fill);
  a.line(line);
  a.rectangle({0, 400, 0, 400});
  a.moveTo(100, 100);
  a.fill0(fill);
  a.lineTo(300, 100);
  a.lineTo(200, 300);
  a.lineTo(100, 100);
  // Edges pair up by position: four for the rectangle and three for the triangle, here as in the
  // start shape. An edge added to one outline needs a partner in the other. Styles are set on the
  // start alone.
  ShapeWriter& b = morph.end();
  b.moveTo(0, 0);
  b.curveTo(400, -200, 800, 0);
  b.lineTo(800, 600);
  b.curveTo(400, 800, 0, 600);
  b.lineTo(0, 0);
  b.moveTo(300, 200);
  b.lineTo(500, 200);
  b.curveTo(450, 350, 400, 400);
  b.lineTo(300, 200);
}

std::vector<std::uint8_t> ratios(MovieWriter& m, std::uint16_t morph) {
  Placement p;
  p.character = morph;
  p.ratio = 0;
  m.tag(tag::PlaceObject2, placeObject2(p));
  m.showFrame();
  // A ratio runs from 0 for the start shape to 65535 for the end, so 16384 is about a quarter of
  // the way. 65535 comes twice to cover a frame where nothing changes, and the last step goes
  // straight back to the start. With the first placement this makes five frames.
  for (std::uint16_t r : {16384, 65535, 65535, 0}) {
    Placement move;
    // A move names no character: it alters the object already at that depth.
    move.move = true;
    move.ratio = r;
    m.tag(tag::PlaceObject2, placeObject2(move));
    m.showFrame();
  }
  return m.bytes();
}

std::vector<std::uint8_t> solidMorph() {
  MovieWriter m;
  MorphWriter morph(1);
  int fill = morph.addFill(FillStyle::solid({255, 0, 0, 255}), FillStyle::solid({0, 0, 255, 128}));
  // Widths are in twips, 20 to a pixel, so the line grows from 1 pixel to 5.
  int line = morph.addLine({20, {0, 0, 0}}, {100, {0, 255, 0}});
  outlines(morph, fill, line);
  return ratios(m, defineMorph(m, morph));
}

std::vector<std::uint8_t> gradientMorph(FillStyle::Kind kind) {
  MovieWriter m;
  MorphWriter morph(2);
  FillStyle a = FillStyle::gradient(kind, {0, 400, 0, 400}, {{0, {255, 0, 0}}, {255, {0, 0, 255}}});
  // Both gradients have two stops, because a morph blends them pair by pair: the first moves from
  // 0 to 64 and the second from 255 to 200.
  FillStyle b = FillStyle::gradient(kind, {0, 800, -200, 800}, {{64, {0, 255, 0}}, {200, {255, 255, 255, 0}}});
  a.spread = 1;
  a.focal = -0.5;
  b.focal = 0.75;
  LineStyle thin{20, {0, 0, 0}}, wide{160, {255, 0, 255}};
  thin.join = wide.join = 2;
  thin.endCap = 1;
  thin.noScale = true;
  thin.noClose = true;
  outlines(morph, morph.addFill(a, b), morph.addLine(thin, wide));
  return ratios(m, defineMorph(m, morph));
}

// The morph masks a rectangle, and the pair also runs inside a sprite.
std::vector<std::uint8_t> maskingMorph() {
  MovieWriter m;
  MorphWriter morph(1);
  // Line style 0 means no line.
  outlines(morph, morph.addFill(FillStyle::solid({0, 0, 0}), FillStyle::solid({0, 0, 0})), 0);
  std::uint16_t shape = defineMorph(m, morph);
  std::uint16_t below = m.defineRectangle({0, 1000, 0, 1000}, {0, 128, 0});
  SpriteWriter sprite;
  Placement mask;
  mask.character = shape;
  mask.ratio = 40000;
  // The mask reaches up to depth 2, which is just where the rectangle is placed.
  mask.clipDepth = 2;
  sprite.place(mask);
  Placement under;
  under.depth = 2;
  under.character = below;
  sprite.place(under);
  sprite.showFrame();
  std::uint16_t clip = defineSprite(m, sprite);
  m.place(clip, 1);
  m.place(shape, 2);
  return ratios(m, shape);
}

// Every kind of filter once, on a sprite that holds a masked, blurred
// shape, moving and with a blend mode; then the filters are taken away.
std::vector<std::uint8_t> filteredClips() {
  MovieWriter m;
  std::uint16_t square = m.defineRectangle({0, 800, 0, 800}, {255, 0, 0});
  std::uint16_t hole = m.defineRectangle({200, 600, 200, 600}, {0, 0, 0});
  std::vector<FilterRecord> all(8);
  for (std::uint8_t kind = 0; kind < 8; ++kind) {
    FilterRecord& f = all[kind];
    f.kind = kind;
    f.blurX = 3 + kind;
    f.blurY = 5;
    f.angle = 0.3 * kind;
    f.distance = 4;
    f.strength = 1.5;
    f.passes = 2;
    // Odd kinds are inner, while knockout and onTop are each tried on a single kind.
    f.inner = kind & 1;
    f.knockout = kind == 3;
    f.onTop = kind == 7;
    f.stops = {{255, 255, 255, 0}, {0, 0, 255, 255}, {0, 0, 0, 255}};
    f.ratios = {0, 128, 255};
    f.matrixX = 3;
    f.matrixY = 3;
    // Kind 5, the convolution, needs 3 x 3 = 9 numbers and the colour matrix 4 x 5 = 20.
    f.matrix = kind == 5 ? std::vector<float>{0, -1, 0, -1, 5, -1, 0, -1, 0} : std::vector<float>(20, 0.25f);
    f.clamp = false;
    f.preserveAlpha = false;
  }
  SpriteWriter sprite;
  Placement mask;
  mask.character = hole;
  mask.clipDepth = 2;
  sprite.place(mask);
  Placement inner;
  inner.depth = 2;
  inner.character = square;
  inner.filters = filterList({all[1]});
  // PlaceObject3 is needed here, as PlaceObject2 has no room for filters.
  sprite.tag(tag::PlaceObject3, placeObject3(inner));
  sprite.showFrame();
  std::uint16_t clip = defineSprite(m, sprite);
  Placement p;
  p.character = clip;
  p.filters = filterList(all);
  p.blendMode = 3;
  m.tag(tag::PlaceObject3, placeObject3(p));
  m.showFrame();
  Placement move;
  move.move = true;
  // Only the matrix is given, so the filters and blend mode stay on while the sprite moves.
  move.matrix = Matrix{};
  move.matrix->translateX = 300;
  m.tag(tag::PlaceObject3, placeObject3(move));
  m.showFrame();
  // An empty list is still a list and replaces the eight filters, whereas leaving it out, as in
  // the move before, keeps them.
  move.filters = filterList({});
  m.tag(tag::PlaceObject3, placeObject3(move));
  m.showFrame();
  return m.bytes();
}

}  // namespace

std::vector<std::vector<std::uint8_t>> seedMovies() {
  return {solidMorph(), gradientMorph(FillStyle::Linear), gradientMorph(FillStyle::Radial),
          gradientMorph(FillStyle::Focal), maskingMorph(), filteredClips()};
}

}  // namespace engine::fuzz
