#include <gtest/gtest.h>

#include "engine/player/tests/player_fixture.h"

namespace {


// Frame 0 places a at 1; frame 1 adds b at 2; frame 2 removes a; frame 3
// moves b and places a again at 3.
std::vector<std::uint8_t> fourFrames() {
  swfwriter::MovieWriter m(stage(100, 100));
  std::uint16_t a = rectangle(m, 0, 0, 10, 10, {255, 0, 0});
  std::uint16_t b = rectangle(m, 0, 0, 10, 10, {0, 0, 255});
  m.place(a, 1);
  m.showFrame();
  m.place(b, 2, at(20, 0));
  m.showFrame();
  m.remove(1);
  m.showFrame();
  swfwriter::Placement move;
  move.depth = 2;
  move.move = true;
  move.matrix = at(50, 50);
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(move));
  m.place(a, 3);
  m.showFrame();
  return m.bytes();
}

// A three-frame sprite filling 20 x 20 pixels with these colours in turn.
const swfwriter::Rgba kCycle[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
std::uint16_t cyclingSprite(swfwriter::MovieWriter& m) {
  swfwriter::SpriteWriter sprite;
  for (int i = 0; i < 3; ++i) {
    swfwriter::Placement p;
    p.depth = 1;
    p.character = rectangle(m, 0, 0, 20, 20, kCycle[i]);
    p.move = i > 0;
    sprite.place(p);
    sprite.showFrame();
  }
  return swfwriter::defineSprite(m, sprite);
}

}  // namespace

// The display list after any sequence of jumps equals the one reached by
// playing from the start.
TEST(Timeline, GotoInAnyDirectionRebuildsTheDisplayList) {
  Screen s(fourFrames());
  for (std::uint32_t target : {3u, 0u, 2u, 1u, 3u, 1u, 0u, 9u}) {
    s.player.gotoFrame(target);
    std::uint32_t f = std::min(target, 3u);
    EXPECT_EQ(s.player.currentFrame(), f);
    // a is red at 0,0 (depth 1, then 3), b blue at 20,0 and then at 50,50.
    s.render();
    EXPECT_EQ(s.at(5, 5), f == 2 ? argb(255, 255, 255) : argb(255, 0, 0)) << "frame " << f;
    EXPECT_EQ(s.at(55, 55), f == 3 ? argb(0, 0, 255) : argb(255, 255, 255)) << "frame " << f;
    EXPECT_EQ(s.at(25, 5), f == 1 || f == 2 ? argb(0, 0, 255) : argb(255, 255, 255)) << "frame " << f;
  }
}

TEST(Timeline, LoopOffStopsOnTheLastFrameLoopOnWraps) {
  for (bool loop : {false, true}) {
    Screen s(fourFrames());
    s.player.setLoop(loop);
    EXPECT_TRUE(s.player.playing());
    std::vector<std::uint32_t> seen;
    for (int i = 0; i < 6; ++i) {
      s.player.advance();
      seen.push_back(s.player.currentFrame());
    }
    if (loop) {
      EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3, 0, 1, 2}));
      EXPECT_TRUE(s.player.playing());
    } else {
      EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 2, 3, 3, 3, 3}));
      EXPECT_FALSE(s.player.playing());
    }
  }
}

TEST(Timeline, StepCommandsStop) {
  Screen s(fourFrames());
  struct Step {
    void (engine::Player::*command)();
    std::uint32_t frame;
  } steps[] = {
      {&engine::Player::forward, 1}, {&engine::Player::forward, 2}, {&engine::Player::back, 1},
      {&engine::Player::rewind, 0},  {&engine::Player::back, 0},    {&engine::Player::forward, 1},
  };
  for (const Step& step : steps) {
    s.player.play();
    (s.player.*step.command)();
    EXPECT_EQ(s.player.currentFrame(), step.frame);
    EXPECT_FALSE(s.player.playing());
  }
  s.player.advance();
  EXPECT_EQ(s.player.currentFrame(), 1u);  // stopped: ticks do not move it
  s.player.play();
  s.player.gotoFrame(3);
  EXPECT_TRUE(s.player.playing());  // a jump keeps playing as it was
}

// A three-frame sprite that shows a different colour in each frame, placed
// in a one-frame movie: it keeps cycling while the movie stands still.
TEST(Timeline, SpritesRunOnTheirOwn) {
  swfwriter::MovieWriter m(stage(20, 20));
  m.place(cyclingSprite(m), 1);
  m.showFrame();
  Screen s(m.bytes());
  s.player.stop();  // the movie's own timeline; sprites still run
  for (int tick = 0; tick < 7; ++tick) {
    s.render();
    const swfwriter::Rgba& c = kCycle[tick % 3];
    EXPECT_EQ(s.at(10, 10), argb(c.r, c.g, c.b)) << "tick " << tick;
    EXPECT_EQ(s.player.currentFrame(), 0u);
    s.player.advance();
  }
}

// A jump back keeps a running sprite only where the placement that made
// it comes again: one placed anew after a removal starts over, one placed
// once goes on where it was.
TEST(Timeline, JumpBackKeepsSpritesOfTheSamePlacement) {
  for (bool placedAgain : {false, true}) {
    swfwriter::MovieWriter m(stage(20, 20));
    std::uint16_t id = cyclingSprite(m);
    m.place(id, 1);
    m.showFrame();
    m.showFrame();
    if (placedAgain) m.remove(1);
    m.showFrame();
    if (placedAgain) m.place(id, 1);
    m.showFrame();
    Screen s(m.bytes());
    s.player.stop();
    s.player.gotoFrame(3);
    s.player.advance();  // the sprite steps on to green
    s.player.gotoFrame(0);
    s.render();
    EXPECT_EQ(s.at(10, 10), placedAgain ? argb(255, 0, 0) : argb(0, 255, 0)) << placedAgain;
  }
}

TEST(Timeline, SpritesThatPlaceEachOtherStayBounded) {
  swfwriter::MovieWriter m(stage(20, 20));
  // Sprite 1 places sprite 1 twice: without a cap the tree doubles per level.
  swfwriter::SpriteWriter sprite;
  for (std::uint16_t depth : {1, 2}) {
    swfwriter::Placement p;
    p.depth = depth;
    p.character = 1;
    sprite.place(p);
  }
  sprite.showFrame();
  swfwriter::defineSprite(m, sprite);
  m.place(1, 1);
  m.showFrame();
  Screen s(m.bytes());
  ASSERT_TRUE(s.player.loaded());
  s.player.advance();
  s.render();
  EXPECT_EQ(s.at(0, 0), argb(255, 255, 255));
}

TEST(Timeline, BrokenMoviesLeaveThePlayerEmpty) {
  std::vector<std::uint8_t> junk = {'F', 'W', 'S', 6, 0xFF, 0xFF, 0xFF, 0xFF, 0x78};
  engine::Player p;
  engine::LoadResult r = p.load(junk);
  EXPECT_FALSE(r.ok());
  EXPECT_FALSE(r.message.empty());
  EXPECT_FALSE(p.loaded());
  EXPECT_EQ(p.frameCount(), 0u);
  p.play();
  p.advance();
  p.gotoFrame(5);
  std::vector<std::uint32_t> pixels(16, 0);
  engine::render::Surface surface{pixels.data(), 4, 4, 4};
  p.render(surface);
  EXPECT_EQ(pixels[0], argb(255, 255, 255));
}

// A placement onto a taken depth: movies before version 6 get the new
// object as well, beneath the one there; later ones keep only the old.
TEST(Timeline, PlacingOntoATakenDepthByVersion) {
  for (std::uint8_t version : {5, 6}) {
    swfwriter::MovieWriter::Header h = stage(40, 40);
    h.version = version;
    swfwriter::MovieWriter m(h);
    m.place(rectangle(m, 0, 0, 20, 20, {255, 0, 0}), 1);
    m.showFrame();
    m.place(rectangle(m, 0, 0, 20, 20, {0, 0, 255}), 1, at(10, 10));
    m.showFrame();
    Screen s(m.bytes());
    const std::uint32_t below = version < 6 ? argb(0, 0, 255) : argb(255, 255, 255);
    for (std::uint32_t frame : {1u, 0u, 1u}) {
      s.player.gotoFrame(frame);
      s.render();
      EXPECT_EQ(s.at(15, 15), argb(255, 0, 0)) << int(version) << " frame " << frame;
      EXPECT_EQ(s.at(25, 25), frame == 1 ? below : argb(255, 255, 255)) << int(version) << " frame " << frame;
    }
  }
}

// Before version 6 a depth placed again and again piles its objects up to
// a cap; the placements past it are dropped, so the pile keeps the first.
TEST(Timeline, PilesAtOneDepthStopAtTheCap) {
  swfwriter::MovieWriter::Header h = stage(100, 4);
  h.version = 5;
  swfwriter::MovieWriter m(h);
  const int frames = int(engine::ClipContext::kMaxPiled) + 16;
  for (int i = 0; i < frames; ++i) {
    m.place(rectangle(m, i, 0, i + 1, 4, {255, 0, 0}), 1);
    m.showFrame();
  }
  Screen s(m.bytes());
  for (int i = 1; i < frames; ++i) s.player.advance();
  ASSERT_EQ(s.player.currentFrame(), std::uint32_t(frames - 1));
  s.render();
  for (int x = 0; x < frames; ++x)
    EXPECT_EQ(s.at(x, 2), x < engine::ClipContext::kMaxPiled ? argb(255, 0, 0) : argb(255, 255, 255)) << x;
}

// A placement with neither a character nor a move holds the timeline on the
// frame before: the frames after it are never reached.
TEST(Timeline, PlacingNothingHoldsTheTimeline) {
  swfwriter::MovieWriter m(stage(20, 20));
  m.showFrame();
  swfwriter::Placement nothing;
  nothing.depth = 1;
  m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(nothing));
  m.showFrame();
  m.place(rectangle(m, 0, 0, 20, 20, {255, 0, 0}), 2);
  m.showFrame();
  Screen s(m.bytes());
  for (int i = 0; i < 4; ++i) s.player.advance();
  EXPECT_EQ(s.player.currentFrame(), 0u);
  s.render();
  EXPECT_EQ(s.at(10, 10), argb(255, 255, 255));
}
