/*
 * Gathers the movies of all three seed makers and saves them as numbered files. The numbers follow
 * the order of the lists, so seed-1 is the solid morph.
 */
#include <cstdio>
#include <string>

#include "engine/fuzz/seed_movies.h"

// Writes the seeds into a folder for the fuzzer to start from.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  int n = 0;
  std::vector<std::vector<std::uint8_t>> movies = engine::fuzz::seedMovies();
  for (auto& m : engine::fuzz::bitmapSeedMovies()) movies.push_back(std::move(m));
  for (auto& m : engine::fuzz::scriptBitmapSeedMovies()) movies.push_back(std::move(m));
  for (const std::vector<std::uint8_t>& movie : movies) {
    std::string path = std::string(argv[1]) + "/seed-" + std::to_string(++n) + ".swf";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // fclose is checked as well, because buffered bytes may fail to reach the disk only then. The
    // first failure ends the run.
    if (!f || std::fwrite(movie.data(), 1, movie.size(), f) != movie.size() || std::fclose(f) != 0) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
