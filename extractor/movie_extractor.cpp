#include "extractor/movie_extractor.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "extractor/movie_locator.h"
#include "extractor/replacement_file.h"
#include "extractor/source_file.h"

namespace extractor {

namespace {

// The movie is copied through the buffer in pieces of this size at most; the
// first piece also holds everything the search looks at.
constexpr std::uint64_t kPiece = std::uint64_t{1} << 20;

// A footer-recorded movie that is really there. The footer and the movie's
// signature are taken from the head when it holds them, otherwise with small
// reads of their own.
std::optional<MovieSpan> footerMovie(SourceFile& file, std::span<const std::uint8_t> head) {
  std::uint64_t size = file.size();
  std::array<std::uint8_t, kFooterSize> footer{};
  if (size < kFooterSize) return std::nullopt;
  if (head.size() == size) {
    std::copy_n(head.end() - kFooterSize, kFooterSize, footer.begin());
  } else if (file.read(size - kFooterSize, footer) != 0) {
    return std::nullopt;
  }
  std::optional<MovieSpan> movie = recordedMovie(size, footer);
  if (!movie) return std::nullopt;
  std::array<std::uint8_t, 3> signature{};
  if (movie->offset + signature.size() <= head.size()) {
    std::copy_n(head.begin() + movie->offset, signature.size(), signature.begin());
  } else if (file.read(movie->offset, signature) != 0) {
    return std::nullopt;
  }
  return beginsMovie(signature) ? movie : std::nullopt;
}

struct Copied {
  std::uint32_t readError = 0;
  std::uint32_t writeError = 0;
  std::uint8_t version = 0;
};

// Writes the movie to out: the bytes the head already holds from there, the
// rest read in pieces through the head's buffer.
Copied copyMovie(SourceFile& file, std::span<std::uint8_t> head, const MovieSpan& movie,
                 ReplacementFile& out) {
  Copied copied;
  std::uint64_t at = movie.offset;
  std::uint64_t end = movie.offset + movie.length;
  auto send = [&](std::span<const std::uint8_t> piece) {
    std::uint64_t versionAt = movie.offset + 3;
    if (at <= versionAt && versionAt < at + piece.size()) copied.version = piece[versionAt - at];
    at += piece.size();
    copied.writeError = out.write(piece);
  };
  if (at < head.size()) send(head.subspan(at, std::min<std::uint64_t>(end, head.size()) - at));
  while (!copied.writeError && at < end) {
    std::span<std::uint8_t> piece = head.first(std::min(end - at, std::uint64_t{head.size()}));
    if ((copied.readError = file.read(at, piece))) break;
    send(piece);
  }
  return copied;
}

}  // namespace

Extraction MovieExtractor::extract(const std::string& source, const std::string& output) {
  SourceFile file;
  if (std::uint32_t error = file.open(source)) return {ExtractStatus::Unreadable, error};
  std::uint64_t size = file.size();
  if (size <= kSmallestPackage) return {};

  buffer_.resize(std::min(size, std::max(probeLength(), kPiece)));
  std::span<std::uint8_t> head(buffer_);
  if (std::uint32_t error = file.read(0, head)) return {ExtractStatus::Unreadable, error};

  std::optional<MovieSpan> movie = footerMovie(file, head);
  if (!movie) movie = searchMovie(size, head);
  if (!movie) return {};

  Extraction result{ExtractStatus::WriteFailed, 0, movie->offset, movie->length};
  ReplacementFile out;
  if ((result.error = out.create(output))) return result;
  Copied copied = copyMovie(file, head, *movie, out);
  if (copied.readError) return {ExtractStatus::Unreadable, copied.readError};
  result.version = copied.version;
  if ((result.error = copied.writeError ? copied.writeError : out.commit())) return result;
  result.status = ExtractStatus::Extracted;
  return result;
}

}  // namespace extractor
