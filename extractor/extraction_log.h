#pragma once
#include <cstdint>
#include <string>

#include "extractor/movie_extractor.h"
#include "extractor/number_format.h"

namespace extractor {

inline constexpr char kLogName[] = "Harrowsifter.log";

// The log line of one extracted movie, without its line end: the 1-based
// position of the "F" in the executable, the written length with one decimal
// and the locale's digit grouping, the SWF version and the output path, e.g.
// "102450文件大小:12,345.0Ver:6  D:\movies\intro.swf".
std::string logLine(const Extraction& movie, const std::string& output,
                    const OneDecimalFormat& format);

// "Harrowsifter.log" in the target folder, opened for appending when the
// first line comes, created when missing. Lines are stored in the system's
// ANSI code page, with the user's digit grouping, and end with CR LF.
class ExtractionLog {
 public:
  explicit ExtractionLog(std::string path) : path_(std::move(path)) {}
  ExtractionLog(const ExtractionLog&) = delete;
  ExtractionLog& operator=(const ExtractionLog&) = delete;
  ~ExtractionLog();

  // Adds the line of a movie; 0 for success, else the Win32 code that kept
  // the line out.
  std::uint32_t append(const Extraction& movie, const std::string& output);

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  OneDecimalFormat format_;
  void* handle_ = nullptr;
};

}  // namespace extractor
