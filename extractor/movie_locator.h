#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>

#include "movie/stub_sizes.h"

namespace extractor {

// Where a packaged executable holds its movie.
struct MovieSpan {
  std::uint64_t offset = 0;  // of the first byte of the signature
  std::uint64_t length = 0;  // bytes from there that make up the movie
};

// Files of this size or less are taken for plain programs, never searched.
inline constexpr std::uint64_t kSmallestPackage = 90100;

// A movie has at least this many bytes: signature, version, length, stage,
// rate and frame count.
inline constexpr std::uint64_t kMinimumMovie = 21;

// Head lengths of other builders' stubs. Such a file records no seam; its
// movie starts near one of these, so each L is searched for "FWS" from L - 1
// to L + 199.
inline constexpr std::uint64_t kCandidateHeads[] = {90100, 94200, 102450, 286700, 290800, 376800};
inline constexpr std::uint64_t kWindowBefore = 1;
inline constexpr std::uint64_t kWindowAfter = 199;

// Our own stubs put the movie at exactly their size; packages built by
// earlier releases carry it at the sizes those stubs shipped with.
inline constexpr auto kOwnStubSizes = [] {
  std::array<std::uint64_t, 2 + std::size(kEarlierStubSizes)> all{kPlayerStubSize, kSaverStubSize};
  std::copy(std::begin(kEarlierStubSizes), std::end(kEarlierStubSizes), all.begin() + 2);
  return all;
}();

// Other projector builders end the file with this marker and the movie's
// length, both little-endian 32-bit, right behind the movie.
inline constexpr std::uint32_t kFooterMarker = 0xFA123456;
inline constexpr std::uint64_t kFooterSize = 8;

// How many bytes from the start of a file searchMovie may look at.
std::uint64_t probeLength();

// The movie a footer records: last holds the file's last bytes. Nothing when
// they are no footer or the recorded movie cannot fit in front of it. The
// caller still checks that the movie begins with a signature.
std::optional<MovieSpan> recordedMovie(std::uint64_t fileSize, std::span<const std::uint8_t> last);

// Whether bytes begin with a SWF signature, plain or compressed.
bool beginsMovie(std::span<const std::uint8_t> bytes);

// Searches the first bytes of a file of fileSize bytes (at least
// min(fileSize, probeLength()) of them), first match wins:
//   1. "FWS" at one of our stub sizes;
//   2. "FWS" in a candidate window, at an offset from which at least
//      kMinimumMovie bytes remain (the first offset without them ends the
//      search).
// The movie runs from there to the end of the file.
std::optional<MovieSpan> searchMovie(std::uint64_t fileSize, std::span<const std::uint8_t> head);

}  // namespace extractor
