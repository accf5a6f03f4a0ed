/*
 * Builds a small test movie, a half-width, half-height rectangle on a plain stage, and joins byte
 * strings into packaged files.
 */
#include "stub/tests/test_movies.h"

#include "tools/swfwriter/movie_writer.h"

Bytes makeMovie(const MovieSpec& spec) {
  swfwriter::MovieWriter::Header h;
  h.stage = {0, spec.width * 20, 0, spec.height * 20};
  // The rate is 8.8 fixed point: 12 becomes 0x0C00.
  h.rate = static_cast<std::uint16_t>(spec.rate << 8);
  swfwriter::MovieWriter w(h);
  w.backgroundColor({10, 20, 30});
  std::uint16_t box = w.defineRectangle({0, spec.width * 10, 0, spec.height * 10}, {200, 40, 40});
  for (int f = 0; f < spec.frames; ++f) {
    // Placed once; later frames keep showing it.
    if (f == 0) w.place(box, 1);
    w.showFrame();
  }
  return w.bytes(spec.compressed);
}

Bytes packaged(const Bytes& stub, const Bytes& tail) {
  Bytes out = stub;
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

Bytes zeroStub(std::size_t size) { return Bytes(size, 0); }
