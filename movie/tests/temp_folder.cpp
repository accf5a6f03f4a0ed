/*
 * Gives tests a private folder on disk and whole-file helpers. Paths are held as narrow strings
 * and widened at each file system call, so Chinese names work. logEntries builds on readFile and
 * turns the raw bytes of a log into pairs of lines.
 */
#include "movie/tests/temp_folder.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/text/wide.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  for (;;) {
    // The process id keeps test programs running side by side apart, and the counter separates
    // folders within one program. CreateDirectoryW fails on a name already taken, so a leftover
    // folder is passed over for the next number.
    std::wstring candidate = std::wstring(temp) + L"movie_tests_" +
                             std::to_wstring(GetCurrentProcessId()) + L"_" +
                             std::to_wstring(counter++);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = platform::narrow(candidate);
      break;
    }
  }
}

TempFolder::~TempFolder() {
  // Read-only files would keep remove_all from deleting them.
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(platform::widen(path_), ec)) {
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // The error_code form reports failure without throwing, which matters in a destructor.
  fs::remove_all(platform::widen(path_), ec);
}

std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(platform::widen(path_))) {
    out.push_back(platform::narrow(entry.path().filename().wstring()));
  }
  // Directory order is unspecified, so sorting lets tests compare against a fixed list.
  std::sort(out.begin(), out.end());
  return out;
}

Bytes readFile(const std::string& path) {
  // Binary mode keeps CR LF pairs as they are. A file that cannot be opened gives empty Bytes.
  std::ifstream in(fs::path(platform::widen(path)), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(fs::path(platform::widen(path)), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::vector<LogEntry> logEntries(const std::string& logPath) {
  Bytes raw = readFile(logPath);
  std::string text = platform::fromAnsi(std::string(raw.begin(), raw.end()));
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  std::vector<LogEntry> entries;
  // Takes lines two by two: five lines give two entries and the fifth is dropped. Text after the
  // last CR LF never became a line.
  for (size_t i = 0; i + 1 < lines.size(); i += 2) entries.push_back({lines[i], lines[i + 1]});
  return entries;
}
