#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace extractor {

enum class ExtractStatus {
  Extracted,    // the movie was found and its file written
  NoMovie,      // the file holds no movie (or is too short to hold one)
  Unreadable,   // the file could not be opened or read
  WriteFailed,  // a movie was found, but its file could not be written
};

struct Extraction {
  ExtractStatus status = ExtractStatus::NoMovie;
  std::uint32_t error = 0;   // the Win32 code of a failure
  std::uint64_t offset = 0;  // where the movie begins in the executable
  std::uint64_t length = 0;  // the bytes written
  std::uint8_t version = 0;  // the movie's SWF version byte
};

// Writes the movie packaged in an executable out as a file of its own. The
// movie is found by the first of these that holds (movie_locator.h): a
// footer that records it, "FWS" at one of our stub sizes, "FWS" in one of the
// candidate windows. The exact rules come first: a stub's own code may hold
// the bytes "FWS" inside a window. Each source byte is read once; the buffer
// is kept from file to file, so a batch allocates it once.
class MovieExtractor {
 public:
  // An existing file at output is replaced, but only by a complete movie:
  // when anything fails, the folder is left as it was.
  Extraction extract(const std::string& source, const std::string& output);

 private:
  std::vector<std::uint8_t> buffer_;
};

}  // namespace extractor
