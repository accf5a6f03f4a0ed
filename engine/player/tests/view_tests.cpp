/*
 * Checks how a View maps the stage onto a window and what a rendered Screen shows beside the
 * stage. Two tests run tables through place(), which sends opposite corners of the stage through
 * the view's matrix. The zoom table is one sequence on a single View, so its rows depend on their
 * order. The last test builds a small movie and reads pixels back.
 */
#include <gtest/gtest.h>

#include "engine/player/tests/player_fixture.h"
#include "engine/player/view.h"

namespace {

// Where the stage rectangle lands, in device pixels.
struct Box {
  float x0, y0, x1, y1;
};
// Two corners are enough while the view just scales and shifts; a turned stage would need all
// four.
Box place(const engine::View& v, const engine::swf::TwipRect& r) {
  engine::Matrix m = v.matrix();
  engine::Point a = m.apply({static_cast<float>(r.xMin), static_cast<float>(r.yMin)});
  engine::Point b = m.apply({static_cast<float>(r.xMax), static_cast<float>(r.yMax)});
  return {a.x, a.y, b.x, b.y};
}

}  // namespace

TEST(View, ShowAllCentresTheStageInAnySize) {
  const engine::swf::TwipRect stage{0, 11000, 0, 8000};  // 550 x 400
  struct Case {
    int w, h;
    Box expected;
  } cases[] = {
      {550, 400, {0, 0, 550, 400}},
      {1100, 400, {275, 0, 825, 400}},  // bars left and right
      {550, 800, {0, 200, 550, 600}},   // bars above and below
      {275, 200, {0, 0, 275, 200}},
  };
  // The smaller of the two ratios sets the scale: 1100 x 400 gives min(2, 1) = 1, and the 550
  // pixels left over split into bars of 275.
  for (const Case& c : cases) {
    engine::View v;
    v.setStage(stage);
    v.setSize(c.w, c.h);
    Box b = place(v, stage);
    EXPECT_FLOAT_EQ(b.x0, c.expected.x0) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(b.y0, c.expected.y0) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(b.x1, c.expected.x1) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(b.y1, c.expected.y1) << c.w << "x" << c.h;
  }
}

TEST(View, ZoomWorksAroundTheCentreOfTheCurrentView) {
  engine::View v;
  const engine::swf::TwipRect stage{0, 4000, 0, 2000};  // 200 x 100
  v.setStage(stage);
  v.setSize(200, 100);
  struct Step {
    int percent;
    Box expected;  // the stage's place afterwards
  } steps[] = {
      {50, {-100, -50, 300, 150}},   // twice as large
      {50, {-300, -150, 500, 250}},  // and again
      {200, {-100, -50, 300, 150}},  // half as large
      {200, {0, 0, 200, 100}},
      {200, {50, 25, 150, 75}},
      {0, {0, 0, 200, 100}},  // the whole movie
  };
  // The percentage is the share of the view that stays visible: 50 makes the 200-pixel stage 400
  // wide around x = 100, so it starts at -100.
  for (const Step& s : steps) {
    v.zoom(s.percent);
    Box b = place(v, stage);
    EXPECT_FLOAT_EQ(b.x0, s.expected.x0) << s.percent;
    EXPECT_FLOAT_EQ(b.y0, s.expected.y0) << s.percent;
    EXPECT_FLOAT_EQ(b.x1, s.expected.x1) << s.percent;
    EXPECT_FLOAT_EQ(b.y1, s.expected.y1) << s.percent;
  }
}

TEST(View, LetterboxIsTheBackgroundColour) {
  swfwriter::MovieWriter m(stage(100, 100));
  m.backgroundColor({0, 128, 0});
  m.place(rectangle(m, 0, 0, 100, 100, {200, 0, 0}), 1);
  m.showFrame();
  // At scale 1 the stage covers columns 100 to 199, with a bar of 100 pixels on either side.
  Screen s(m.bytes(), 300, 100);
  s.render();
  EXPECT_EQ(s.at(50, 50), argb(0, 128, 0));
  EXPECT_EQ(s.at(150, 50), argb(200, 0, 0));
  EXPECT_EQ(s.at(250, 50), argb(0, 128, 0));
  EXPECT_EQ(s.at(101, 0), argb(200, 0, 0));
  EXPECT_EQ(s.at(198, 99), argb(200, 0, 0));
  // The control's own background replaces the movie's.
  s.player.setBackgroundColor({0, 0, 90});
  s.render();
  EXPECT_EQ(s.at(10, 10), argb(0, 0, 90));
  EXPECT_EQ(s.at(150, 50), argb(200, 0, 0));
}
