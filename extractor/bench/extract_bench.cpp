// Converts a folder of packaged executables and compares the time with plain
// copying of the same movie bytes (read each file whole, write its movie to
// a new file). Prints the ratio; 1.0 means the conversion runs at the speed
// of the disk. A second conversion into the same folder replaces every
// movie, through temporary files.
//   extract_bench [files=1000] [movie KB=256]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "extractor/conversion.h"
#include "extractor/replacement_file.h"
#include "movie/stub_sizes.h"
#include "platform/text/wide.h"
#include "tools/swfwriter/movie_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

void writeFile(const std::wstring& path, const std::uint8_t* data, std::size_t size) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD done = 0;
  WriteFile(h, data, static_cast<DWORD>(size), &done, nullptr);
  CloseHandle(h);
}

void emptyFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      DeleteFileW((folder + entry.cFileName).c_str());
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

Bytes movieOf(std::size_t size) {
  swfwriter::MovieWriter writer;
  writer.backgroundColor({0x10, 0x20, 0x30});
  writer.showFrame();
  Bytes movie = writer.bytes();
  // Filler behind the movie stands for its tags; it is written out with it.
  for (std::size_t n = 0; movie.size() < size; ++n)
    movie.push_back(static_cast<std::uint8_t>(n * 131));
  return movie;
}

// The least any extractor does: one read of the file, one write of the movie;
// safe: written through ReplacementFile, as the extractor writes.
double plainCopy(const std::vector<std::wstring>& sources, const std::wstring& target,
                 std::size_t stub, bool safe) {
  Bytes buffer;
  auto start = Clock::now();
  for (std::size_t n = 0; n < sources.size(); ++n) {
    HANDLE h = CreateFileW(sources[n].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER size;
    GetFileSizeEx(h, &size);
    buffer.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD done = 0;
    ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), &done, nullptr);
    CloseHandle(h);
    std::wstring output = target + L"copy" + std::to_wstring(n) + L".swf";
    std::span<const std::uint8_t> movie(buffer.data() + stub, buffer.size() - stub);
    if (safe) {
      extractor::ReplacementFile file;
      if (file.create(platform::narrow(output)) || file.write(movie) || file.commit())
        std::printf("copy failed\n");
    } else {
      writeFile(output, movie.data(), movie.size());
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double conversion(const std::vector<extractor::ListEntry>& entries, const std::string& target) {
  bool stop = false;
  auto start = Clock::now();
  extractor::ConversionResult result = extractor::convertFiles(entries, target, stop, {});
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (result.converted != entries.size()) std::printf("converted only %u\n", result.converted);
  return seconds;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::size_t files = argc > 1 ? std::wcstoul(argv[1], nullptr, 10) : 1000;
  std::size_t movieSize = (argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 256) * 1024;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring root =
      std::wstring(temp) + L"harrowsifter-bench-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  std::wstring in = root + L"in\\", copies = root + L"copies\\", movies = root + L"movies\\";
  for (const std::wstring& folder : {root, in, copies, movies})
    CreateDirectoryW(folder.c_str(), nullptr);

  Bytes file(kPlayerStubSize, 0);
  Bytes movie = movieOf(movieSize);
  file.insert(file.end(), movie.begin(), movie.end());
  std::vector<std::wstring> sources;
  std::vector<extractor::ListEntry> entries;
  for (std::size_t n = 0; n < files; ++n) {
    sources.push_back(in + L"game" + std::to_wstring(n) + L".exe");
    writeFile(sources.back(), file.data(), file.size());
    entries.push_back({platform::narrow(sources.back()), true});
  }

  // Alternating rounds, best of each, so that neither side gets a colder cache.
  double copyBest = 1e30, safeCopyBest = 1e30, convertBest = 1e30, replaceBest = 1e30;
  for (int round = 0; round < 5; ++round) {
    emptyFolder(copies);
    copyBest = std::min(copyBest, plainCopy(sources, copies, kPlayerStubSize, false));
    emptyFolder(copies);
    safeCopyBest = std::min(safeCopyBest, plainCopy(sources, copies, kPlayerStubSize, true));
    emptyFolder(movies);
    convertBest = std::min(convertBest, conversion(entries, platform::narrow(movies)));
    replaceBest = std::min(replaceBest, conversion(entries, platform::narrow(movies)));
  }
  double megabytes = double(files) * double(movie.size()) / 1e6;
  auto line = [&](const char* what, double seconds) {
    std::printf("%-34s %.3f s  (%.0f MB/s)\n", what, seconds, megabytes / seconds);
  };
  std::printf("%zu executables, %.1f MB of movies\n", files, megabytes);
  line("plain copy", copyBest);
  line("copy through ReplacementFile", safeCopyBest);
  line("conversion into an empty folder", convertBest);
  line("conversion replacing its movies", replaceBest);
  std::printf("ratio conversion / plain copy: %.2f (replacing: %.2f)\n", convertBest / copyBest,
              replaceBest / copyBest);

  for (const std::wstring& folder : {in, copies, movies}) {
    emptyFolder(folder);
    RemoveDirectoryW(folder.c_str());
  }
  RemoveDirectoryW(root.c_str());
  return 0;
}
