/*
 * Checks a movie's 8-byte signature block and hands back the bytes after it, inflated when the
 * first letter is C. openContainer makes the checks and leaves the compressed data to inflateBody.
 * Failure goes into the error string, while data that merely falls short sets the truncated flag.
 * After inflation, body views the inflated vector of the same Container: a move keeps that view
 * good, a copy would still look at the source's bytes.
 */
#include "engine/swf/container.h"

#include <algorithm>

#include <zlib.h>

namespace engine::swf {
namespace {

// Inflates as the data really comes, never trusting the declared length
// beyond using it as the end.
bool inflateBody(std::span<const std::uint8_t> in, std::size_t declared, Container& c) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  std::vector<std::uint8_t>& out = c.inflated;
  int rc = Z_OK;
  while (rc == Z_OK && out.size() < declared) {
    std::size_t chunk = std::min<std::size_t>(declared - out.size(), 1u << 16);
    std::size_t have = out.size();
    // Growing to at least double keeps the 64 KiB steps from moving the data each time.
    if (out.capacity() < have + chunk) out.reserve(std::max(have * 2, have + chunk));
    out.resize(have + chunk);
    z.next_out = out.data() + have;
    z.avail_out = static_cast<uInt>(chunk);
    rc = inflate(&z, Z_NO_FLUSH);
    out.resize(have + chunk - z.avail_out);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  // What came out before an error is kept; only an error with no output at all fails.
  if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR && out.empty()) return false;
  if (out.size() < declared) c.truncated = true;
  c.body = out;
  return true;
}

}  // namespace

Container openContainer(std::span<const std::uint8_t> file) {
  Container c;
  if (file.size() < 8 || file[1] != 'W' || file[2] != 'S' ||
      (file[0] != 'F' && file[0] != 'C' && file[0] != 'Z')) {
    c.error = "not a Flash movie";
    return c;
  }
  if (file[0] == 'Z') {
    c.error = "LZMA-compressed movies are not supported";
    return c;
  }
  c.compressed = file[0] == 'C';
  c.version = file[3];
  c.fileLength = static_cast<std::uint32_t>(file[4] | file[5] << 8 | file[6] << 16) |
                 static_cast<std::uint32_t>(file[7]) << 24;
  // The header's length counts the 8 signature bytes too: 108 declares a body of 100.
  std::size_t declared = c.fileLength >= 8 ? c.fileLength - 8 : 0;
  std::span<const std::uint8_t> rest = file.subspan(8);
  if (!c.compressed) {
    // Players accept files longer than their header says; shorter ones are cut.
    c.body = rest.size() > declared && declared > 0 ? rest.first(declared) : rest;
    c.truncated = rest.size() < declared;
    return c;
  }
  if (declared > kMaxMovieBytes) {
    c.error = "the movie is too large";
    return c;
  }
  if (!inflateBody(rest, declared, c)) c.error = "the compressed data is damaged";
  return c;
}

}  // namespace engine::swf
