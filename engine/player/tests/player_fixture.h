/*
 * Builds small movies for the player tests and reads back what playing them produces. The helpers
 * turn whole pixels into the twips the movie writer takes, 20 to a pixel. Screen loads the
 * finished bytes, sizes its buffer and view to match, and draws only when render() is called, so
 * pixels read earlier are zero.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/player/player.h"
#include "tools/swfwriter/benchmark_movie.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_writer.h"
#include "tools/swfwriter/timeline_writer.h"

// A host that keeps the lines a movie's scripts trace.
struct TraceHost : engine::Host {
  std::vector<std::string> lines;
  // Time stands still, so any interval measured through this host is zero.
  double nowMs() override { return 0; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  void trace(std::string_view line) override { lines.emplace_back(line); }
};

// A player with a surface of its own, and what the tests read back.
struct Screen {
  engine::Player player;
  std::vector<std::uint32_t> pixels;
  engine::render::Surface surface;

  explicit Screen(const std::vector<std::uint8_t>& movie, int width = 0, int height = 0) {
    // Loading comes first because the default size is the stage's; a failed load leaves pixels
    // empty.
    engine::LoadResult r = player.load(movie);
    if (!r.ok()) return;
    resize(width ? width : player.stageWidth(), height ? height : player.stageHeight());
  }
  void resize(int width, int height) {
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // assign() may move the buffer, so the surface must be pointed at it again.
    surface = {pixels.data(), width, height, width};
    player.setViewSize(width, height);
  }
  void render() { player.render(surface); }
  // Premultiplied BGRA as 0xAARRGGBB.
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * surface.width + x]; }
};

inline std::uint32_t argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  // Alpha is always full: argb(250, 128, 7) gives 0xFFFA8007.
  return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

// A solid rectangle shape, in pixels of the stage.
inline std::uint16_t rectangle(swfwriter::MovieWriter& m, int x0, int y0, int x1, int y1, swfwriter::Rgba c) {
  // Both x edges precede the y edges: corners (5, 5) and (20, 15) become {100, 400, 100, 300}.
  return m.defineRectangle({x0 * 20, x1 * 20, y0 * 20, y1 * 20}, c);
}

inline swfwriter::MovieWriter::Header stage(int width, int height) {
  swfwriter::MovieWriter::Header h;
  h.stage = {0, width * 20, 0, height * 20};
  return h;
}

inline swfwriter::Matrix at(int x, int y) {
  swfwriter::Matrix m;
  m.translateX = x * 20;
  m.translateY = y * 20;
  return m;
}
