/*
 * Makes a movie of one empty white frame, 8 pixels square, at 12 frames a second.
 */
#include "tools/shipped_movies/movies.h"
#include "tools/swfwriter/movie_writer.h"

namespace shipped {

std::vector<std::uint8_t> showMouseMovie() {
  swfwriter::MovieWriter movie({.version = 6, .stage = {0, 160, 0, 160}, .rate = 12 << 8});
  movie.backgroundColor({255, 255, 255});
  movie.showFrame();
  return movie.bytes();
}

}  // namespace shipped
