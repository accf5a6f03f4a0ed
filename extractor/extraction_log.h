#pragma once
#include <cstdint>
#include <string>

#include "extractor/movie_extractor.h"

namespace extractor {

inline constexpr char kLogName[] = "Harrowsifter.log";

// The log line of one extracted movie, without its line end: the 1-based
// position of the "F" in the executable, the written length with one decimal
// and the user's digit grouping, the SWF version and the output path, e.g.
// "102450文件大小:12,345.0Ver:6  D:\movies\intro.swf".
std::string logLine(const Extraction& movie, const std::string& output);

// "Harrowsifter.log" in the target folder, opened for appending when the
// first line comes, created when missing. Lines are stored in the system's
// ANSI code page and end with CR LF.
class ExtractionLog {
 public:
  explicit ExtractionLog(std::string path) : path_(std::move(path)) {}
  ExtractionLog(const ExtractionLog&) = delete;
  ExtractionLog& operator=(const ExtractionLog&) = delete;
  ~ExtractionLog();

  // 0 for success, else the Win32 code that kept the line out.
  std::uint32_t append(const std::string& line);

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  void* handle_ = nullptr;
};

}  // namespace extractor
