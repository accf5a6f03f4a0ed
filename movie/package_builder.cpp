/*
 * Builds a packaged file by appending a movie to a stub. Swf2Exe refuses unsuitable paths first,
 * has writeNote change the source on disk, and then reads source and stub completely before it
 * writes the output. A failure after writeNote therefore leaves the source with its new note.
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

// Needs only the attributes, so no read access to the contents is requested. info is filled only
// when the result is true.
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
  if (!fileIdentity(a, x) || !fileIdentity(b, y)) return false;
  // Compares what the file system reports instead of the text, so a relative path, different
  // letter case or a hard link is still recognised as the same file.
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
         x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

// Returns false so that a caller can log and leave in one statement.
bool fail(const std::string& programFolder, std::uint32_t error) {
  WriteErrorLog(ErrorLog::inFolder(programFolder), kProcedure, errorFromWin32(error));
  return false;
}

}  // namespace

bool Swf2Exe(const std::string& source, const std::string& output, const MovieNote& note,
             const std::string& stubName, const std::string& programFolder) {
  std::string stub = ProgramFilePath(programFolder, stubName);
  // Writing over the source or over the stub would lose the very files we read.
  if (!isFile(source) || sameFile(source, output) || sameFile(stub, output)) return false;

  std::string movieName = note.MovieName;
  if (!writeNote(source, note.Author, note.Company, note.Note, note.NoteVersion, movieName,
                 ErrorLog::inFolder(programFolder))) {
    // No call to fail here: writeNote does its own logging, into the same folder's log.
    return false;
  }
  std::vector<std::uint8_t> movie, packaged;
  if (std::uint32_t error = readWholeFile(source, movie)) return fail(programFolder, error);
  if (std::uint32_t error = readWholeFile(stub, packaged)) return fail(programFolder, error);
  // The movie starts where the stub ends: a stub of 98304 bytes puts its first byte at offset
  // 98304.
  packaged.insert(packaged.end(), movie.begin(), movie.end());
  if (std::uint32_t error = writeFileSafely(output, packaged)) return fail(programFolder, error);
  return true;
}

}  // namespace movie
