/*
 * Copies the movie behind a stub into a temporary file. extractPackagedMovie checks the three
 * signature bytes before loading the rest, and the caller owns the file whose path it gets back.
 */
#include "movie/package.h"

#include <windows.h>

#include <vector>

#include "movie/in_file.h"
#include "movie/safe_write.h"
#include "platform/text/wide.h"

namespace movie {

namespace {

std::string temporaryFileName() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH];
  // Either call returns 0 on failure. On success the file already exists, empty.
  if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"mv", 0, name)) return {};
  return platform::narrow(name);
}

}  // namespace

std::optional<std::string> extractPackagedMovie(const std::string& packagedFile,
                                                std::uint32_t stubSize) {
  InFile file;
  std::vector<std::uint8_t> movie;
  if (file.open(packagedFile) || file.read(stubSize, 3, movie)) return std::nullopt;
  if (movie.size() < 3 || movie[0] != 'F' || movie[1] != 'W' || movie[2] != 'S') {
    return std::nullopt;
  }
  // The signature check proved that the file reaches beyond stubSize, so the difference is
  // positive.
  if (file.read(stubSize, file.size() - stubSize, movie)) return std::nullopt;
  file.close();

  std::string path = temporaryFileName();
  if (path.empty()) return std::nullopt;
  // Replaces the empty placeholder; if that fails, the placeholder is deleted.
  if (writeFileSafely(path, movie)) {
    DeleteFileW(platform::widen(path).c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace movie
