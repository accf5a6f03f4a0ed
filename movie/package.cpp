/*
 * Joins a stub and a movie into one file and takes the movie out again. Swf2Exe first rewrites the
 * note inside the source file, then loads source and stub into memory and writes stub plus movie
 * to the output. extractPackagedMovie goes the other way and relies on stubSize being the exact
 * length of the stub in front.
 */
#include "movie/package.h"

#include <windows.h>

#include <vector>

#include "movie/in_file.h"
#include "movie/safe_write.h"
#include "platform/text/wide.h"

namespace movie {

namespace {

constexpr const char* kProcedure = "Swf2Exe()";

// Asks for attributes only and shares everything, so a file that another program is using can
// usually still be identified.
bool fileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = CreateFileW(platform::widen(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  return ok;
}

// Whether both paths name one existing file, however they spell it.
bool sameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  // An output that does not exist yet cannot be opened, so it counts as different and the build
  // goes on.
  if (!fileIdentity(a, x) || !fileIdentity(b, y)) return false;
  // A file index is unique only within its volume, hence the serial number. Two hard links to one
  // file compare equal.
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

bool fail(const std::string& programFolder, std::uint32_t error) {
  WriteErrorLog(ErrorLog::inFolder(programFolder), kProcedure, errorFromWin32(error));
  return false;
}

// The 0 makes GetTempFileNameW create an empty file under the name it picks, so the caller owns a
// real file and must remove it on failure. An empty result means failure.
std::string temporaryFileName() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH];
  if (!GetTempPathW(MAX_PATH + 1, folder) || !GetTempFileNameW(folder, L"mv", 0, name)) return {};
  return platform::narrow(name);
}

}  // namespace

bool Swf2Exe(const std::string& source, const std::string& output, const MovieNote& note,
             const std::string& stubName, const std::string& programFolder) {
  std::string stub = ProgramFilePath(programFolder, stubName);
  // Writing over the source or over the stub would lose the very files we read.
  if (!isFile(source) || sameFile(source, output) || sameFile(stub, output)) return false;

  // A copy, because writeNote fills in an empty name and note is const.
  std::string movieName = note.MovieName;
  if (!writeNote(source, note.Author, note.Company, note.Note, note.NoteVersion, movieName,
                 ErrorLog::inFolder(programFolder))) {
    return false;
  }
  std::vector<std::uint8_t> movie, packaged;
  // Read only after writeNote, so that the packaged bytes include the new trailer.
  if (std::uint32_t error = readWholeFile(source, movie)) return fail(programFolder, error);
  if (std::uint32_t error = readWholeFile(stub, packaged)) return fail(programFolder, error);
  packaged.insert(packaged.end(), movie.begin(), movie.end());
  if (std::uint32_t error = writeFileSafely(output, packaged)) return fail(programFolder, error);
  return true;
}

std::optional<std::string> extractPackagedMovie(const std::string& packagedFile,
                                                std::uint32_t stubSize) {
  InFile file;
  std::vector<std::uint8_t> movie;
  // The order matters: read runs only when open succeeded. A file that ends before stubSize gives
  // success with no bytes, which the size check below turns away.
  if (file.open(packagedFile) || file.read(stubSize, 3, movie)) return std::nullopt;
  if (movie.size() < 3 || movie[0] != 'F' || movie[1] != 'W' || movie[2] != 'S') {
    return std::nullopt;
  }
  // Three bytes were found at stubSize, so this subtraction cannot wrap: 99304 - 98304 reads a
  // movie of 1000 bytes.
  if (file.read(stubSize, file.size() - stubSize, movie)) return std::nullopt;
  file.close();

  std::string path = temporaryFileName();
  if (path.empty()) return std::nullopt;
  if (writeFileSafely(path, movie)) {
    // A failed write leaves the empty file made by temporaryFileName in place, so it is removed
    // here.
    DeleteFileW(platform::widen(path).c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace movie
