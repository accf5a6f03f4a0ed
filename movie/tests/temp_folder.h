#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "\\" + std::string(name); }
  std::vector<std::string> names() const;  // the files in it, sorted

 private:
  std::string path_;
};

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);
Bytes bytesOf(std::string_view text);

// The entries of an error log, each its two lines, converted from ANSI.
struct LogEntry {
  std::string first, second;
};
std::vector<LogEntry> logEntries(const std::string& logPath);
