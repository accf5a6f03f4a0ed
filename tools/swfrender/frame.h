#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/player/player.h"
#include "tools/swfrender/image.h"

namespace swfrender {

struct FrameRequest {
  int frame = 1;               // 1 = the first frame
  int width = 0, height = 0;   // 0: the stage size
  engine::Quality quality = engine::Quality::High;
  std::string path;            // the movie's file, which its loads are read beside
};

// Largest image we render, in pixels.
constexpr long long kMaxPixels = 1ll << 26;

// Loads the movie and sizes the view: the stage, or "show all" into the
// requested size. False with a message when the movie or size is unusable.
bool openMovie(engine::Player& player, const std::vector<std::uint8_t>& movie, int& width, int& height,
               std::string& error);

// Renders frame N: the timeline advanced N - 1 times from the first frame.
bool renderFrame(const std::vector<std::uint8_t>& movie, const FrameRequest& request, Image& out,
                 std::string& error);

// Premultiplied BGRA to straight RGBA.
void toImage(const std::vector<std::uint32_t>& pixels, int width, int height, Image& out);

}  // namespace swfrender
