// Parsing and steady-state figures, printed as ratios:
//   parse time / time to read the same bytes from memory (goal < 5), against
//   a memcpy of the file and against a loop reading every byte once
//   memory of the parsed movie / file size (goal <= 4), just parsed and
//   again once every shape has been drawn (shapes become paths then)
//   allocations per frame while a movie loops (goal 0), while filtered
//   objects move every frame (goal 0), and while morphs change their ratio
//   every frame (goal 0), with the share of that frame's time spent
//   remaking them
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/player/player.h"
#include "engine/swf/movie.h"
#include "tools/swfwriter/benchmark_movie.h"
#include "tools/swfwriter/filter_writer.h"
#include "tools/swfwriter/morph_writer.h"
#include "tools/swfwriter/timeline_writer.h"

namespace {

std::atomic<long> allocations{0};

template <typename F>
double bestMs(int runs, F f) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Two floors for reading the bytes from memory: a memcpy into a buffer
// already in use (the memory system's best) and a loop that looks at every
// byte once, as any reader must. Each is its best of many runs, so that a
// slow run cannot flatter the ratios.
void parseFigures(const char* label, const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> copy(file.size());
  volatile std::uint8_t sink = 0;
  double copyMs = bestMs(25, [&] {
    std::memcpy(copy.data(), file.data(), file.size());
    sink = sink + copy[copy.size() / 2];
  });
  double scanMs = bestMs(15, [&] {
    std::uint32_t sum = 0;
    for (std::uint8_t b : file) sum = sum * 31 + b;
    sink = sink + static_cast<std::uint8_t>(sum);
  });
  std::size_t bytes = 0;
  double parseMs = bestMs(15, [&] {
    engine::swf::ParseResult r = engine::swf::parseMovie(file);
    bytes = r.movie ? r.movie->bytes() : 0;
  });
  std::printf("%s: file=%.2f MB memcpy_ms=%.3f every_byte_ms=%.3f parse_ms=%.3f parse/memcpy=%.1f "
              "parse/every_byte=%.2f memory/file=%.2f\n",
              label, file.size() / 1048576.0, copyMs, scanMs, parseMs, parseMs / copyMs, parseMs / scanMs,
              static_cast<double>(bytes) / static_cast<double>(file.size()));
}

// Shapes become paths when first drawn: the time that takes for all of them
// (asked for one by one, as drawing does), then memory once the first
// frame, which shows every shape, has been drawn.
void drawnFigures(const char* label, const std::vector<std::uint8_t>& file) {
  engine::Player player;
  player.load(file);
  const engine::swf::Movie& m = *player.movie();
  std::size_t paths = 0;
  double convertMs = bestMs(1, [&] {
    for (std::size_t i = 0; i < m.shapes.size(); ++i) paths += m.shapes[i].pathCount;
  });
  std::vector<std::uint32_t> pixels(550 * 400);
  engine::render::Surface surface{pixels.data(), 550, 400, 550};
  player.setViewSize(550, 400);
  player.render(surface);
  std::printf("%s, every shape drawn once: shapes=%zu paths=%zu convert_ms=%.1f memory/file=%.2f\n", label,
              m.shapes.size(), paths, convertMs, static_cast<double>(m.bytes()) / static_cast<double>(file.size()));
}

// Plays a movie of `frames` frames at 550 x 400 twice over, then counts
// the allocations of one more time round.
double allocationsPerFrame(const std::vector<std::uint8_t>& movie, int frames) {
  engine::Player player;
  player.load(movie);
  std::vector<std::uint32_t> pixels(550 * 400);
  engine::render::Surface surface{pixels.data(), 550, 400, 550};
  player.setViewSize(550, 400);
  for (int i = 0; i < 2 * frames; ++i) {
    player.advance();
    player.render(surface);
  }
  long before = allocations.load();
  for (int i = 0; i < frames; ++i) {
    player.advance();
    player.render(surface);
  }
  return static_cast<double>(allocations.load() - before) / frames;
}

// Twenty squares with a drop shadow and a colour adjustment, moved every
// frame by placements that repeat their filters, as tweens in Flash do.
void filteredSteadyState() {
  const int frames = 60;
  swfwriter::MovieWriter::Header h;
  h.version = 8;
  h.stage = {0, 550 * 20, 0, 400 * 20};
  swfwriter::MovieWriter m(h);
  std::uint16_t square = m.defineRectangle({0, 40 * 20, 0, 40 * 20}, {40, 120, 200, 255});
  swfwriter::FilterRecord shadow;
  shadow.kind = 0;
  shadow.distance = 4;
  shadow.angle = 0.8;
  shadow.color = {0, 0, 0, 128};
  swfwriter::FilterRecord adjust;
  adjust.kind = 6;
  adjust.matrix = {1.2f, 0, 0, 0, -10, 0, 1, 0, 0, 0, 0, 0, 0.8f, 0, 10, 0, 0, 0, 1, 0};
  std::vector<std::uint8_t> filters = swfwriter::filterList({shadow, adjust});
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < 20; ++i) {
      swfwriter::Placement p;
      p.depth = static_cast<std::uint16_t>(i + 1);
      if (f == 0) p.character = square;
      else p.move = true;
      p.matrix = swfwriter::Matrix{};
      p.matrix->translateX = (i % 5) * 2000 + f * 20;
      p.matrix->translateY = (i / 5) * 1800 + f * 10;
      p.filters = filters;
      m.tag(swfwriter::tag::PlaceObject3, swfwriter::placeObject3(p));
    }
    m.showFrame();
  }
  std::printf("filtered objects moving: %d frames, allocations_per_frame=%.2f\n", frames,
              allocationsPerFrame(m.bytes(), frames));
}

void steadyState() {
  swfwriter::BenchmarkMovie o;  // 400 shapes, 120 frames
  std::printf("steady state: %d frames, allocations_per_frame=%.2f\n", o.frames,
              allocationsPerFrame(swfwriter::benchmarkMovie(o), o.frames));
}

// 100 morphs of 64 edges each, from circles to stars, moving their ratios
// on every frame.
std::vector<std::uint8_t> morphMovie(int frames) {
  swfwriter::MovieWriter m;
  swfwriter::MorphWriter morph;
  int fill = morph.addFill(swfwriter::FillStyle::solid({255, 0, 0}), swfwriter::FillStyle::solid({0, 0, 255}));
  int line = morph.addLine({20, {0, 0, 0}}, {60, {0, 128, 0}});
  morph.start().fill1(fill);
  morph.start().line(line);
  morph.start().ellipse(400, 400, 380, 380);
  const int points = 64;
  for (int k = 0; k <= points; ++k) {
    double angle = 6.283185307179586 * k / points, r = k % 2 ? 150 : 380;
    auto x = static_cast<std::int32_t>(400 + r * std::cos(angle)), y = static_cast<std::int32_t>(400 + r * std::sin(angle));
    k == 0 ? morph.end().moveTo(x, y) : morph.end().lineTo(x, y);
  }
  for (int k = 0; k < points - 8; ++k) morph.start().curveTo(780, 400, 780, 400);  // pairs for the star's edges
  std::uint16_t id = swfwriter::defineMorph(m, morph);
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < 100; ++i) {
      swfwriter::Placement p;
      p.depth = static_cast<std::uint16_t>(i + 1);
      p.move = f > 0;
      if (f == 0) {
        p.character = id;
        p.matrix = swfwriter::Matrix{};
        p.matrix->translateX = (i % 10) * 1100;
        p.matrix->translateY = (i / 10) * 800;
      }
      p.ratio = static_cast<std::uint16_t>(f * 65535 / frames);
      m.tag(swfwriter::tag::PlaceObject2, swfwriter::placeObject2(p));
    }
    m.showFrame();
  }
  return m.bytes();
}

// Allocations per frame, and the share of a frame's time that remaking
// the morphs at their new ratios takes.
void morphSteadyState() {
  const int frames = 60;
  engine::Player player;
  player.load(morphMovie(frames));
  std::vector<std::uint32_t> pixels(550 * 400);
  engine::render::Surface surface{pixels.data(), 550, 400, 550};
  player.setViewSize(550, 400);
  for (int i = 0; i < 2 * frames; ++i) {
    player.advance();
    player.render(surface);
  }
  long before = allocations.load();
  double frameMs = bestMs(3, [&] {
    for (int i = 0; i < frames; ++i) {
      player.advance();
      player.render(surface);
    }
  }) / frames;
  long allocated = allocations.load() - before;
  const engine::swf::MorphTable& morphs = player.movie()->morphs;
  std::size_t paths = 0;
  double remakeMs = bestMs(3, [&] {
    for (int i = 0; i < frames; ++i)
      for (int k = 0; k < 100; ++k) paths += morphs.at(0, static_cast<std::uint16_t>((i * 100 + k) * 7)).pathCount;
  }) / frames;
  std::printf("morphs changing ratio: 100 morphs of 64 edges, allocations_per_frame=%.2f frame_ms=%.3f "
              "remake_ms=%.3f remake/frame=%.2f\n",
              static_cast<double>(allocated) / (3 * frames), frameMs, remakeMs, remakeMs / frameMs);
}

}  // namespace

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  std::abort();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  bool parseOnly = argc > 1 && std::strcmp(argv[1], "parse") == 0;
  // About 10 MB: four thousand detailed outlined shapes, then frames that move
  // every one of them.
  swfwriter::BenchmarkMovie big;
  big.shapes = 4000;
  big.curvesPerShape = 96;
  big.outlines = true;
  big.frames = 110;
  std::vector<std::uint8_t> plain = swfwriter::benchmarkMovie(big);
  parseFigures("10 MB movie, uncompressed", plain);
  drawnFigures("10 MB movie, uncompressed", plain);
  if (parseOnly) {
    for (int i = 0; i < 20; ++i) engine::swf::parseMovie(plain);
    return 0;
  }
  big.frames = 1;
  parseFigures("shapes only, uncompressed", swfwriter::benchmarkMovie(big));
  steadyState();
  filteredSteadyState();
  morphSteadyState();
  return 0;
}
