// Parsing and steady-state figures, printed as ratios:
//   parse time / time to read the same bytes from memory (goal < 5), against
//   a copy and against a loop over every byte
//   memory of the parsed movie / file size (goal <= 4)
//   allocations per frame while a movie loops (goal 0)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/player/player.h"
#include "engine/swf/movie.h"
#include "tools/swfwriter/benchmark_movie.h"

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

// Two floors for reading the bytes from memory: a copy (the memory system's
// best) and a loop that looks at every byte once, as any reader must.
void parseFigures(const char* label, const std::vector<std::uint8_t>& file) {
  std::vector<std::uint8_t> copy(file.size());
  volatile std::uint8_t sink = 0;
  double copyMs = bestMs(7, [&] {
    std::memcpy(copy.data(), file.data(), file.size());
    sink = sink + copy[copy.size() / 2];
  });
  double scanMs = bestMs(7, [&] {
    std::uint32_t sum = 0;
    for (std::uint8_t b : file) sum = sum * 31 + b;
    sink = sink + static_cast<std::uint8_t>(sum);
  });
  std::size_t bytes = 0;
  double parseMs = bestMs(7, [&] {
    engine::swf::ParseResult r = engine::swf::parseMovie(file);
    bytes = r.movie ? r.movie->bytes() : 0;
  });
  std::printf("%s: file=%.2f MB copy_ms=%.3f scan_ms=%.3f parse_ms=%.3f parse/copy=%.1f parse/scan=%.2f "
              "memory/file=%.2f\n",
              label, file.size() / 1048576.0, copyMs, scanMs, parseMs, parseMs / copyMs, parseMs / scanMs,
              static_cast<double>(bytes) / static_cast<double>(file.size()));
}

void steadyState() {
  swfwriter::BenchmarkMovie o;  // 400 shapes, 120 frames
  std::vector<std::uint8_t> movie = swfwriter::benchmarkMovie(o);
  engine::Player player;
  player.load(movie);
  std::vector<std::uint32_t> pixels(550 * 400);
  engine::render::Surface surface{pixels.data(), 550, 400, 550};
  player.setViewSize(550, 400);
  for (int i = 0; i < 2 * o.frames; ++i) {
    player.advance();
    player.render(surface);
  }
  long before = allocations.load();
  for (int i = 0; i < o.frames; ++i) {
    player.advance();
    player.render(surface);
  }
  std::printf("steady state: %d frames, allocations_per_frame=%.2f\n", o.frames,
              static_cast<double>(allocations.load() - before) / o.frames);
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
  if (parseOnly) {
    for (int i = 0; i < 20; ++i) engine::swf::parseMovie(plain);
    return 0;
  }
  big.frames = 1;
  parseFigures("shapes only, uncompressed", swfwriter::benchmarkMovie(big));
  steadyState();
  return 0;
}
