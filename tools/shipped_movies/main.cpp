/*
 * Picks a movie by name, builds it in memory and writes it out. Usage errors return 2 before the
 * output is opened; write failures return 1.
 */
#include <cstdio>
#include <cstring>

#include "tools/shipped_movies/movies.h"

// shipped_movies about|showmouse OUTPUT: writes one of the movies that ship
// in the release folder.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: shipped_movies about|showmouse OUTPUT\n");
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (std::strcmp(argv[1], "about") == 0) bytes = shipped::aboutMovie();
  else if (std::strcmp(argv[1], "showmouse") == 0) bytes = shipped::showMouseMovie();
  else {
    std::fprintf(stderr, "shipped_movies: unknown movie %s\n", argv[1]);
    return 2;
  }
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) {
    std::fprintf(stderr, "shipped_movies: cannot write %s\n", argv[2]);
    return 1;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that it runs even after a failed write; buffered data may fail only
  // then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(argv[2]);
  return ok ? 0 : 1;
}
