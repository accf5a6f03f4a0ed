/*
 * Draws morphs at the start, middle and end of their ratio and compares pixels with values worked
 * out from the two end states. Each movie is written in memory: a MorphWriter takes the start and
 * end outlines, the morph is placed with a ratio, and the player renders it. Other cases change
 * the ratio from frame to frame, use the morph as a mask, or let a script measure it. Outlines are
 * in twips, 20 to the pixel, while samples are in pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"
#include "tools/swfwriter/morph_writer.h"

namespace {

// The cast keeps only the low byte after the shift, which drops the alpha and the channels above.
// Returning int lets near() subtract without wrapping round.
int red(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 16); }
int green(std::uint32_t p) { return static_cast<std::uint8_t>(p >> 8); }
int blue(std::uint32_t p) { return static_cast<std::uint8_t>(p); }

// Alpha is not compared. The default tolerance of one level leaves room for a renderer that rounds
// differently from between().
bool near(std::uint32_t got, std::uint32_t want, int tolerance = 1) {
  return std::abs(red(got) - red(want)) <= tolerance && std::abs(green(got) - green(want)) <= tolerance &&
         std::abs(blue(got) - blue(want)) <= tolerance;
}

// Both ends and the middle; 32768 / 65535 is a hair over one half, so 0 to 255 comes to 128 there.
const std::uint16_t kRatios[] = {0, 32768, 65535};

// The pixel value of `start` moved towards `end` by the ratio, rounded.
int between(int start, int end, std::uint16_t ratio) {
  return static_cast<int>(start + (end - start) * (ratio / 65535.0) + (end >= start ? 0.5 : -0.5));
}

// The depth is left at the writer's default. The redraw test relies on this, as its move tags
// leave the depth out too and must reach the same place.
void placeAt(swfwriter::MovieWriter& m, std::uint16_t character, std::uint16_t ratio) {
  swfwriter::Placement p;
  p.character = character;
  p.ratio = ratio;
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
}

// A square that slides right, widens and turns from red to blue; its top
// edge is straight at the start and a curve bulging up at the end, so the
// pairs of records do not match in kind.
std::vector<std::uint8_t> slidingSquare(int version, std::uint16_t ratio) {
  swfwriter::MovieWriter m(stage(100, 40));
  swfwriter::MorphWriter morph(version);
  int fill = morph.addFill(swfwriter::FillStyle::solid({255, 0, 0}), swfwriter::FillStyle::solid({0, 0, 255}));
  swfwriter::ShapeWriter& a = morph.start();
  // Only the start outline picks the fill; the end outline gives nothing but positions.
  a.fill1(fill);
  a.moveTo(0, 400);
  a.lineTo(400, 400);
  a.lineTo(400, 800);
  a.lineTo(0, 800);
  a.lineTo(0, 400);
  swfwriter::ShapeWriter& b = morph.end();
  b.moveTo(800, 400);
  // The curve's top lies halfway to its control point: from y 400 towards 0 gives 200 twips, or
  // pixel 10. Both outlines go round in the same order, top, right, bottom, left, so that each
  // edge meets its partner.
  b.curveTo(1200, 0, 1600, 400);
  b.lineTo(1600, 800);
  b.lineTo(800, 800);
  b.lineTo(800, 400);
  placeAt(m, swfwriter::defineMorph(m, morph), ratio);
  m.showFrame();
  return m.bytes();
}

}  // namespace

TEST(Morph, ColourAndGeometryFollowTheRatio) {
  for (int version : {1, 2}) {
    for (std::uint16_t ratio : kRatios) {
      SCOPED_TRACE(testing::Message() << "version " << version << " ratio " << ratio);
      Screen s(slidingSquare(version, ratio));
      s.render();
      const double t = ratio / 65535.0;
      // The left edge goes from 0 to 40 and the right one from 20 to 80. At the middle ratio they
      // stand at 20 and 50, so the samples at 21 and 48 are inside, and those at 18 and 51
      // outside.
      const int left = static_cast<int>(40 * t), right = static_cast<int>(20 + 60 * t);  // pixels
      const std::uint32_t colour = argb(static_cast<std::uint8_t>(between(255, 0, ratio)), 0,
                                        static_cast<std::uint8_t>(between(0, 255, ratio)));
      EXPECT_TRUE(near(s.at(left + 1, 30), colour)) << std::hex << s.at(left + 1, 30);
      EXPECT_TRUE(near(s.at(right - 2, 30), colour)) << std::hex << s.at(right - 2, 30);
      // At ratio 0 the square touches the stage's left edge and the sample would be at x -2.
      if (left > 1) {
        EXPECT_EQ(s.at(left - 2, 30), argb(255, 255, 255));
      }
      EXPECT_EQ(s.at(right + 1, 30), argb(255, 255, 255));
      // The top of the bulge rises from y 20 to y 10 at its middle.
      const int middle = (left + right) / 2, top = static_cast<int>(std::lround(20 - 10 * t));
      EXPECT_TRUE(near(s.at(middle, top + 1), colour)) << std::hex << s.at(middle, top + 1);
      EXPECT_EQ(s.at(middle, top - 2), argb(255, 255, 255));
    }
  }
}

// Stops change colour and place, and the gradient square moves with the shape.
TEST(Morph, GradientsInterpolate) {
  for (std::uint16_t ratio : kRatios) {
    SCOPED_TRACE(ratio);
    swfwriter::MovieWriter m(stage(100, 20));
    swfwriter::MorphWriter morph(2);
    // 2000 twips are the stage's full 100 pixels, so the first and last columns lie next to the
    // two stops.
    const swfwriter::Rect box{0, 2000, 0, 400};
    swfwriter::FillStyle from = swfwriter::FillStyle::gradient(swfwriter::FillStyle::Linear, box,
                                                               {{0, {255, 0, 0}}, {255, {0, 0, 255}}});
    swfwriter::FillStyle to = swfwriter::FillStyle::gradient(swfwriter::FillStyle::Linear, box,
                                                             {{0, {0, 255, 0}}, {255, {255, 255, 255}}});
    int fill = morph.addFill(from, to);
    morph.start().fill1(fill);
    morph.start().rectangle(box);
    morph.end().rectangle(box);
    placeAt(m, swfwriter::defineMorph(m, morph), ratio);
    m.showFrame();
    Screen s(m.bytes());
    s.render();
    std::uint32_t leftEnd = argb(static_cast<std::uint8_t>(between(255, 0, ratio)),
                                 static_cast<std::uint8_t>(between(0, 255, ratio)), 0);
    std::uint32_t rightEnd = argb(static_cast<std::uint8_t>(between(0, 255, ratio)),
                                  static_cast<std::uint8_t>(between(0, 255, ratio)), 255);
    // One column is a hundredth of the ramp, up to about 2.6 levels, and a pixel's middle is not
    // on the stop itself, hence the wider tolerance.
    EXPECT_TRUE(near(s.at(0, 10), leftEnd, 6)) << std::hex << s.at(0, 10);
    EXPECT_TRUE(near(s.at(99, 10), rightEnd, 6)) << std::hex << s.at(99, 10);
  }
}

TEST(Morph, LinesInterpolateTheirWidthAndColour) {
  for (int version : {1, 2}) {
    for (std::uint16_t ratio : kRatios) {
      SCOPED_TRACE(testing::Message() << "version " << version << " ratio " << ratio);
      swfwriter::MovieWriter m(stage(40, 40));
      swfwriter::MorphWriter morph(version);
      // Widths are in twips: 40 is 2 pixels and 200 is 10, which makes 6 at the middle ratio.
      int line = morph.addLine({40, {0, 0, 0}}, {200, {0, 0, 200}});
      morph.start().line(line);
      morph.start().moveTo(100, 400);
      morph.start().lineTo(700, 400);
      morph.end().moveTo(100, 400);
      morph.end().lineTo(700, 400);
      placeAt(m, swfwriter::defineMorph(m, morph), ratio);
      m.showFrame();
      Screen s(m.bytes());
      s.render();
      int covered = 0;
      // Counts the rows the line covers in column 20. Red tells them apart at any ratio, as the
      // line has none and the white stage has it full.
      for (int y = 0; y < 40; ++y) covered += red(s.at(20, y)) < 128;
      EXPECT_EQ(covered, between(2, 10, ratio));
      EXPECT_TRUE(near(s.at(20, 20), argb(0, 0, static_cast<std::uint8_t>(between(0, 200, ratio)))))
          << std::hex << s.at(20, 20);
    }
  }
}

// A new ratio at the same place is a change to draw; the same ratio again
// is none, and the morph's buffers stay where they were.
TEST(Morph, ARatioChangeRedrawsTheMorphOnly) {
  swfwriter::MovieWriter m(stage(100, 40));
  swfwriter::MorphWriter morph;
  int fill = morph.addFill(swfwriter::FillStyle::solid({255, 0, 0}), swfwriter::FillStyle::solid({0, 0, 255}));
  morph.start().fill1(fill);
  morph.start().rectangle({0, 400, 0, 400});
  morph.end().rectangle({0, 800, 0, 400});
  std::uint16_t id = swfwriter::defineMorph(m, morph);
  m.place(rectangle(m, 80, 30, 100, 40, {0, 255, 0}), 2);
  placeAt(m, id, 0);
  m.showFrame();
  // With the first frame at ratio 0 this makes five frames: a change, no change, a change back to
  // 0 and a change to the end again.
  for (std::uint16_t ratio : {65535, 65535, 0, 65535}) {
    // A move with no character alters what already stands at that depth, so the morph is kept and
    // not placed anew.
    swfwriter::Placement p;
    p.move = true;
    p.ratio = ratio;
    m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
    m.showFrame();
  }
  Screen s(m.bytes());
  s.render();
  // x 30 lies between the start's right edge at 20 and the end's at 40, so it is white at ratio 0
  // and blue at the end.
  EXPECT_EQ(s.at(30, 10), argb(255, 255, 255));
  s.player.advance();
  ASSERT_TRUE(s.player.needsRender());
  engine::IntRect d = s.player.dirtyRect();
  EXPECT_LE(d.x0, 0);
  EXPECT_GE(d.x1, 40);
  EXPECT_LT(d.x1, 80);  // the still rectangle stays out of it
  s.render();
  EXPECT_EQ(s.at(30, 10), argb(0, 0, 255));

  s.player.advance();  // the same ratio
  EXPECT_FALSE(s.player.needsRender());

  const engine::swf::Movie& movie = *s.player.movie();
  const engine::swf::ShapeStore& store = movie.morphs.store(movie.find(id)->index);
  // Taken after the morph has been drawn at both ends. A vector that reallocates would change its
  // data(), so equal pointers later show that redrawing reused the buffers.
  const engine::swf::TwipPoint* points = store.points.data();
  const engine::swf::ShapePath* paths = store.paths.data();
  // Plays the last two frames, down to ratio 0 and up again, which makes the geometry be worked
  // out twice more.
  for (int i = 0; i < 2; ++i) {
    s.player.advance();
    s.render();
  }
  EXPECT_EQ(s.at(30, 10), argb(0, 0, 255));
  EXPECT_EQ(store.points.data(), points);
  EXPECT_EQ(store.paths.data(), paths);
}

// A morph as a mask clips by its shape at its ratio.
TEST(Morph, MasksByItsShapeAtItsRatio) {
  swfwriter::MovieWriter m(stage(100, 20));
  swfwriter::MorphWriter morph;
  int fill = morph.addFill(swfwriter::FillStyle::solid({0, 0, 0}), swfwriter::FillStyle::solid({0, 0, 0}));
  morph.start().fill1(fill);
  morph.start().rectangle({0, 200, 0, 400});
  morph.end().rectangle({0, 1800, 0, 400});
  swfwriter::Placement mask;
  mask.character = swfwriter::defineMorph(m, morph);
  // The mask is 10 pixels wide at the start and 90 at the end, so it ends at 50 here; the samples
  // at 48 and 52 stand on either side.
  mask.ratio = 32768;
  mask.clipDepth = 2;
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(mask));
  m.place(rectangle(m, 0, 0, 100, 20, {255, 0, 0}), 2);
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  EXPECT_EQ(s.at(48, 10), argb(255, 0, 0));
  EXPECT_EQ(s.at(52, 10), argb(255, 255, 255));
}

// Scripts measure a clip holding a morph by the morph's bounds at its ratio.
TEST(Morph, AClipsSizeFollowsItsMorphsRatio) {
  swfwriter::MovieWriter m(stage(100, 20));
  swfwriter::MorphWriter morph;
  int fill = morph.addFill(swfwriter::FillStyle::solid({0, 0, 0}), swfwriter::FillStyle::solid({0, 0, 0}));
  morph.start().fill1(fill);
  morph.start().rectangle({0, 400, 0, 400});
  morph.end().rectangle({0, 1200, 0, 400});
  std::uint16_t id = swfwriter::defineMorph(m, morph);
  swfwriter::SpriteWriter sprite;
  swfwriter::Placement part;
  part.character = id;
  // Halfway from 400 to 1200 twips is 800, the 40 pixels that the script reads.
  part.ratio = 32768;
  sprite.place(part);
  sprite.showFrame();
  swfwriter::Placement p;
  p.character = swfwriter::defineSprite(m, sprite);
  p.name = "box";
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
  std::vector<std::uint8_t> code = engine::script::test::Asm().traceVar("box._width").bytes();
  // A DoAction body must end with a zero byte, the end action.
  code.push_back(0);
  m.tag(12, code);  // DoAction
  m.showFrame();
  TraceHost host;
  engine::Player player(&host);
  ASSERT_TRUE(player.load(m.bytes()).ok());
  // No advance is needed, as load already runs the first frame's script.
  EXPECT_EQ(host.lines, (std::vector<std::string>{"40"}));
}
