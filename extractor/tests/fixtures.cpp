/*
 * Builds the files that the extractor tests work on and reads back what they produce. TestFolder
 * makes a folder of its own under the temporary folder and removes the tree when it goes out of
 * scope; its paths are UTF-8 and are widened for each Win32 call. The byte builders stack up:
 * sampleMovie() makes a movie, packaged() puts a fakeStub() before it, and withFooter() adds two
 * words behind that.
 */
#include "extractor/tests/fixtures.h"

#include <windows.h>

#include <algorithm>
#include <fstream>

#include "platform/text/wide.h"
#include "tools/swfwriter/movie_writer.h"

namespace extractor_test {

namespace {

// Expects a backslash at the end of folder. Contents go first, since RemoveDirectoryW removes only
// empty folders. For a folder that does not exist, both calls fail and nothing happens.
void removeTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = entry.cFileName;
      // Following these two entries would lead back into this folder or up to its parent.
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + name;
      // DeleteFileW refuses a read-only file. The directory test below uses the attributes found
      // earlier, so this reset does not affect it.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(path + L"\\");
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &entry));
    // Closed before the folder is removed, because an open search handle keeps it in use.
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

TestFolder::TestFolder() {
  static int count = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps test programs running side by side apart, the counter the folders within
  // one. Leftovers under a reused id are cleared before the folder is made.
  root_ = platform::narrow(temp) + "harrowsifter-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(++count) + "\\";
  removeTree(platform::widen(root_));
  CreateDirectoryW(platform::widen(root_).c_str(), nullptr);
}

TestFolder::~TestFolder() { removeTree(platform::widen(root_)); }

std::string TestFolder::makeFolder(const std::string& relative) const {
  // Makes one folder per backslash: "a\\b\\" gives "a", then "a\\b". Text after the last backslash
  // is not made, and a folder that is already there does no harm.
  for (std::size_t cut = relative.find('\\'); cut != std::string::npos;
       cut = relative.find('\\', cut + 1)) {
    CreateDirectoryW(platform::widen(root_ + relative.substr(0, cut)).c_str(), nullptr);
  }
  return root_ + relative;
}

std::string TestFolder::write(const std::string& relative, const Bytes& bytes) const {
  std::size_t cut = relative.rfind('\\');
  if (cut != std::string::npos) makeFolder(relative.substr(0, cut + 1));
  std::string path = root_ + relative;
  HANDLE h = CreateFileW(platform::widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD done = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(h);
  return path;
}

// A non-empty relative must end with a backslash, as the search mask is put right behind it.
std::vector<std::string> TestFolder::names(const std::string& relative) const {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW(platform::widen(root_ + relative + "*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(platform::narrow(name));
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

Bytes readFile(const std::string& path) {
  Bytes bytes;
  HANDLE h = CreateFileW(platform::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // A missing file and an empty one both come back empty; exists() tells them apart.
  if (h == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size;
  GetFileSizeEx(h, &size);
  bytes.resize(static_cast<std::size_t>(size.QuadPart));
  DWORD done = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  CloseHandle(h);
  bytes.resize(done);
  return bytes;
}

bool exists(const std::string& path) {
  return GetFileAttributesW(platform::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Bytes sampleMovie(std::uint8_t version, std::size_t minLength) {
  swfwriter::MovieWriter::Header header;
  header.version = version;
  swfwriter::MovieWriter writer(header);
  writer.backgroundColor({0x33, 0x66, 0x99});
  writer.place(writer.defineRectangle({0, 2000, 0, 1000}, {0xCC, 0x22, 0x11}), 1);
  writer.showFrame();
  Bytes movie = writer.bytes();
  swfwriter::appendNoteTrailer(movie, {{'N', "Intro"}, {'A', "Someone"}});
  if (movie.size() < minLength) {
    // Padding after the trailer stays part of what the extractor writes out.
    movie.resize(minLength, 0x20);
  }
  return movie;
}

// size must be at least 2, and every offset must leave room for three bytes.
Bytes fakeStub(std::size_t size, const std::vector<std::size_t>& signaturesAt) {
  Bytes stub(size, 0);
  stub[0] = 'M';
  stub[1] = 'Z';
  for (std::size_t at : signaturesAt) std::copy_n("FWS", 3, stub.begin() + at);
  return stub;
}

Bytes packaged(std::size_t stubSize, const Bytes& movie) {
  Bytes file = fakeStub(stubSize);
  file.insert(file.end(), movie.begin(), movie.end());
  return file;
}

Bytes withFooter(std::size_t programSize, const Bytes& movie, std::uint32_t recordedLength) {
  Bytes file = packaged(programSize, movie);
  // Lowest byte first: 0xFA123456 becomes 56 34 12 FA. recordedLength is written as given, not
  // compared with the movie's size.
  for (std::uint32_t word : {0xFA123456u, recordedLength}) {
    for (int shift = 0; shift < 32; shift += 8)
      file.push_back(static_cast<std::uint8_t>(word >> shift));
  }
  return file;
}

Bytes tailFrom(const Bytes& bytes, std::size_t offset) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
}

}  // namespace extractor_test
