/*
 * Decides where in an executable the movie lies, working only on bytes the caller has read. A
 * footer gives both offset and length; the search finds just an offset and takes everything up to
 * the end of the file. Nothing here reads a file, so the caller must supply a head of the length
 * probeLength gives, or the whole file if shorter.
 */
#include "extractor/movie_locator.h"

#include <algorithm>

namespace extractor {

namespace {

bool holdsAt(std::span<const std::uint8_t> bytes, std::uint64_t offset, const char (&text)[4]) {
  // The first test keeps the unsigned subtraction in the second from wrapping round.
  if (offset > bytes.size() || bytes.size() - offset < 3) return false;
  return bytes[offset] == text[0] && bytes[offset + 1] == text[1] && bytes[offset + 2] == text[2];
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> b) {
  // The top byte is widened first: shifted as a signed int, a value of 0x80 or more would run into
  // the sign bit.
  return b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t{b[3]} << 24;
}

bool leavesMovie(std::uint64_t fileSize, std::uint64_t offset) {
  return offset <= fileSize && fileSize - offset >= kMinimumMovie;
}

std::optional<MovieSpan> movieAtOwnStub(std::uint64_t fileSize,
                                        std::span<const std::uint8_t> head) {
  for (std::uint64_t size : kOwnStubSizes) {
    if (leavesMovie(fileSize, size) && holdsAt(head, size, "FWS")) {
      return MovieSpan{size, fileSize - size};
    }
  }
  return std::nullopt;
}

std::optional<MovieSpan> movieInWindows(std::uint64_t fileSize,
                                        std::span<const std::uint8_t> head) {
  for (std::uint64_t candidate : kCandidateHeads) {
    for (std::uint64_t c = candidate - kWindowBefore; c <= candidate + kWindowAfter; ++c) {
      // Candidates are listed in ascending order and their windows don't overlap, so once one
      // offset is too near the end, all later ones are too.
      if (!leavesMovie(fileSize, c)) return std::nullopt;
      if (holdsAt(head, c, "FWS")) return MovieSpan{c, fileSize - c};
    }
  }
  return std::nullopt;
}

}  // namespace

std::uint64_t probeLength() {
  std::uint64_t end = std::ranges::max(kCandidateHeads) + kWindowAfter;
  // The last window ends at offset 376999, and a signature starting there needs two more bytes, so
  // at least 377002 are asked for.
  return std::max(end, std::uint64_t{std::ranges::max(kOwnStubSizes)}) + 3;
}

std::optional<MovieSpan> recordedMovie(std::uint64_t fileSize, std::span<const std::uint8_t> last) {
  if (last.size() < kFooterSize || fileSize < kFooterSize) return std::nullopt;
  auto footer = last.last(kFooterSize);
  if (littleEndian32(footer.first(4)) != kFooterMarker) return std::nullopt;
  std::uint64_t length = littleEndian32(footer.last(4));
  if (length < kMinimumMovie || length > fileSize - kFooterSize) return std::nullopt;
  // The movie ends where the footer begins: in a file of 100000 bytes, a length of 9000 gives
  // offset 90992.
  return MovieSpan{fileSize - kFooterSize - length, length};
}

bool beginsMovie(std::span<const std::uint8_t> bytes) {
  return holdsAt(bytes, 0, "FWS") || holdsAt(bytes, 0, "CWS") || holdsAt(bytes, 0, "ZWS");
}

std::optional<MovieSpan> searchMovie(std::uint64_t fileSize, std::span<const std::uint8_t> head) {
  if (auto movie = movieAtOwnStub(fileSize, head)) return movie;
  return movieInWindows(fileSize, head);
}

}  // namespace extractor
