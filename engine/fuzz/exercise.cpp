#include "engine/fuzz/exercise.h"

#include <span>
#include <vector>

#include "engine/player/player.h"
#include "tools/image_decoder/library_decoder.h"

namespace engine::fuzz {

void exerciseMovie(const std::uint8_t* data, std::size_t size) {
  // The decoder the native tools use, so that JPEG and PNG payloads get
  // as far as they would there.
  static image_decoder::LibraryDecoder decoder;
  Player player;
  // Enough for any sane frame script, few enough that loops end fast.
  script::Limits limits;
  limits.instructionsPerFrame = 200000;
  player.setScriptLimits(limits);
  player.setImageDecoder(&decoder);
  if (!player.load(std::span<const std::uint8_t>(data, size)).ok()) return;
  // Small, so that each input runs fast; odd, so that rounding is exercised.
  const int width = 61, height = 47;
  std::vector<std::uint32_t> pixels(width * height);
  render::Surface surface{pixels.data(), width, height, width};
  player.render(surface);
  // A frame's worth of sound between frames, as a host pulls it.
  std::vector<std::int16_t> sound(2 * 3675);
  for (int i = 0; i < 6; ++i) {
    player.mixAudio(sound.data(), 3675);
    player.streamFramesDue();
    player.advance();
    player.render(surface);
  }
  // The mouse over the middle, a click, a drag out, and a key: buttons and
  // the handlers scripts set on clips all run.
  player.mouseMove(30, 23);
  player.mouseDown();
  player.mouseUp();
  player.mouseDown();
  player.mouseMove(1, 1);
  player.mouseUp();
  player.keyDown(13, 13);
  player.keyUp(13);
  player.mouseLeave();
  player.render(surface);
  player.gotoFrame(1);
  player.setQuality(Quality::Low);
  player.zoom(50);
  player.render(surface);
  player.mixAudio(sound.data(), 3675);
  player.gotoFrame(0);
  player.zoom(0);
  player.render(surface);
}

}  // namespace engine::fuzz
