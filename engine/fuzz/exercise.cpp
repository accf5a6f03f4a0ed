#include "engine/fuzz/exercise.h"

#include <span>
#include <vector>

#include "engine/player/player.h"
#include "tools/image_decoder/library_decoder.h"

namespace engine::fuzz {
namespace {

// Device text goes through the host: here every character is a square.
struct SquareFontHost : Host {
  double nowMs() override { return 0; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  bool deviceGlyph(std::string_view, bool, bool, char32_t code, swf::GlyphOutline& out, float& advance) override {
    advance = 600;
    if (code == ' ') return true;
    out.verbs = {swf::GlyphOutline::Move, swf::GlyphOutline::Line, swf::GlyphOutline::Quad};
    out.points = {{0, -700}, {500, -700}, {500, 0}, {0, 0}};
    return true;
  }
  bool deviceFontMetrics(std::string_view, bool, bool, float& ascent, float& descent) override {
    ascent = 800;
    descent = 200;
    return true;
  }
};

// Every field's text read again as HTML, so the movie's bytes reach the
// HTML reader too.
void reformatFields(Player& player) {
  if (!player.root()) return;
  for (const DisplayObject& o : player.root()->objects()) {
    if (!o.editText) continue;
    o.editText->setHtml(true);
    o.editText->setHtmlText(o.editText->text());
    o.editText->setWordWrap(true);
    o.editText->setMultiline(true);
  }
}

}  // namespace

void exerciseMovie(const std::uint8_t* data, std::size_t size) {
  // The decoder the native tools use, so that JPEG and PNG payloads get
  // as far as they would there.
  static image_decoder::LibraryDecoder decoder;
  SquareFontHost host;
  Player player(&host);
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
  reformatFields(player);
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
