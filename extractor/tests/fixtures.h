#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace extractor_test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the temporary folder, removed with all it holds.
class TestFolder {
 public:
  TestFolder();
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The folder's path with a backslash behind it, then name.
  std::string path(const std::string& name = {}) const { return root_ + name; }
  // Makes the folders of a relative path such as "a\\b\\".
  std::string makeFolder(const std::string& relative) const;
  // Writes a file (making its folders) and returns its full path.
  std::string write(const std::string& relative, const Bytes& bytes) const;
  // The names in the folder, sorted.
  std::vector<std::string> names(const std::string& relative = {}) const;

 private:
  std::string root_;
};

Bytes readFile(const std::string& path);
bool exists(const std::string& path);

// A small real movie made by the SWF writer, with a note trailer, padded at
// its end to minLength bytes when shorter (whatever follows the movie in an
// executable is written out with it).
Bytes sampleMovie(std::uint8_t version = 6, std::size_t minLength = 0);

// A stand-in for a stub program of exactly size bytes ("MZ" and zeros), with
// "FWS" written at each of the given offsets.
Bytes fakeStub(std::size_t size, const std::vector<std::size_t>& signaturesAt = {});

// A stub followed by a movie, as the builder writes them.
Bytes packaged(std::size_t stubSize, const Bytes& movie);

// A projector as other builders write it: program, movie, then the marker
// 0xFA123456 and the movie's length, little-endian.
Bytes withFooter(std::size_t programSize, const Bytes& movie, std::uint32_t recordedLength);

// The bytes of a file from offset to its end.
Bytes tailFrom(const Bytes& bytes, std::size_t offset);

}  // namespace extractor_test
