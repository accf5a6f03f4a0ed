/*
 * Reads the options into a settings record, has the benchmark movie built from it and writes the
 * bytes out. Bad arguments lead to the usage text before anything is generated.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/swfwriter/benchmark_movie.h"

// swfbenchmovie OUT.swf [--shapes N] [--frames N] [--curves N] [--size WxH] [--outlines] [--bitmaps] [--masks] [--filters]
int main(int argc, char** argv) {
  swfwriter::BenchmarkMovie o;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    // An option that needs a value but comes last matches no branch above the final one, which
    // clears the output name and ends the loop. Unknown options and a second output name end there
    // too.
    bool value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--shapes") && value) o.shapes = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--frames") && value) o.frames = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--curves") && value) o.curvesPerShape = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--size") && value) std::sscanf(argv[++i], "%dx%d", &o.width, &o.height);
    else if (!std::strcmp(argv[i], "--outlines")) o.outlines = true;
    else if (!std::strcmp(argv[i], "--bitmaps")) o.bitmaps = true;
    else if (!std::strcmp(argv[i], "--masks")) o.masks = true;
    else if (!std::strcmp(argv[i], "--filters")) o.filters = true;
    else if (!out && argv[i][0] != '-') out = argv[i];
    else out = nullptr, i = argc;
  }
  // atoi gives 0 for text that is not a number, so such a shape or frame count is refused here.
  if (!out || o.shapes < 1 || o.shapes > 65000 || o.frames < 1 || o.width < 1 || o.height < 1) {
    std::fputs("usage: swfbenchmovie OUT.swf [--shapes N] [--frames N] [--curves N] [--size WxH] [--outlines] [--bitmaps] [--masks] [--filters]\n", stderr);
    return 1;
  }
  std::vector<std::uint8_t> movie = swfwriter::benchmarkMovie(o);
  FILE* f = std::fopen(out, "wb");
  if (!f || std::fwrite(movie.data(), 1, movie.size(), f) != movie.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "swfbenchmovie: cannot write %s\n", out);
    return 1;
  }
  return 0;
}
