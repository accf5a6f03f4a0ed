/*
 * Checks the shipped movies in two ways: by playing them in the engine and comparing rendered
 * frames, and by reading the bytes around the end of the about movie.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/player/player.h"
#include "tools/shipped_movies/movies.h"

namespace shipped {
namespace {

// The frames of a movie as our engine draws them, 1-based.
class Frames {
 public:
  // The view is set to the stage size, so one stage pixel becomes one buffer pixel.
  explicit Frames(const std::vector<std::uint8_t>& movie) {
    ok_ = player_.load(movie).ok();
    if (ok_) player_.setViewSize(player_.stageWidth(), player_.stageHeight());
  }
  bool ok() const { return ok_; }
  engine::Player& player() { return player_; }
  // Plays forwards only, so frames must be asked for in rising order; an earlier number would draw
  // the current frame again. The player counts from 0, hence the + 1.
  std::vector<std::uint32_t> at(std::uint32_t frame) {
    while (player_.currentFrame() + 1 < frame) player_.advance();
    std::vector<std::uint32_t> pixels(static_cast<size_t>(player_.stageWidth()) *
                                      static_cast<size_t>(player_.stageHeight()));
    engine::render::Surface s{pixels.data(), player_.stageWidth(), player_.stageHeight(),
                              player_.stageWidth()};
    player_.invalidate();  // a fresh buffer each time: draw all of it
    player_.render(s);
    return pixels;
  }

 private:
  engine::Player player_;
  bool ok_ = false;
};

TEST(AboutMovie, AnimatesThenRestsOnItsLastPicture) {
  std::vector<std::uint8_t> movie = aboutMovie();
  Frames frames(movie);
  ASSERT_TRUE(frames.ok());
  EXPECT_EQ(480, frames.player().stageWidth());
  EXPECT_EQ(300, frames.player().stageHeight());
  std::uint32_t last = frames.player().frameCount();
  EXPECT_GE(last, 72u);
  auto first = frames.at(1);
  auto middle = frames.at(20);
  // Frame 72 is the last of the animated part, so it must match the end of the hold.
  auto settled = frames.at(72);
  auto end = frames.at(last);
  EXPECT_NE(first, middle);
  EXPECT_NE(middle, settled);
  EXPECT_EQ(settled, end);
}

TEST(AboutMovie, ItsLastFrameStopsAndANoteFollows) {
  std::vector<std::uint8_t> movie = aboutMovie();
  // Bytes 4 to 7 of the header hold the movie's length, little-endian.
  std::uint32_t declared = movie[4] | movie[5] << 8 | movie[6] << 16 | movie[7] << 24;
  ASSERT_LT(declared, movie.size());
  // DoAction { Stop } ShowFrame End, right before the declared end.
  const std::vector<std::uint8_t> tail{0x02, 0x03, 0x07, 0x00, 0x40, 0x00, 0x00, 0x00};
  ASSERT_GE(declared, tail.size());
  EXPECT_EQ(tail, std::vector<std::uint8_t>(movie.begin() + declared - tail.size(),
                                            movie.begin() + declared));
  // The note begins exactly at the declared end.
  EXPECT_EQ('Q', movie[declared]);
  EXPECT_EQ('Z', movie[declared + 1]);
}

TEST(ShowMouseMovie, IsOneSmallWhiteFrame) {
  Frames frames(showMouseMovie());
  ASSERT_TRUE(frames.ok());
  EXPECT_EQ(1u, frames.player().frameCount());
  EXPECT_LE(frames.player().stageWidth(), 16);
  auto pixels = frames.at(1);
  for (std::uint32_t p : pixels) EXPECT_EQ(0xFFFFFFFFu, p);
}

}  // namespace
}  // namespace shipped
