/*
 * Formats one line per extracted movie and appends it to a log file that opens with the first line
 * and stays open until the log is destroyed.
 */
#include "extractor/extraction_log.h"

#include <windows.h>

#include "platform/text/wide.h"

namespace extractor {

std::string logLine(const Extraction& movie, const std::string& output,
                    const OneDecimalFormat& format) {
  // The offset counts from 0 and the log from 1: offset 102449 is written as 102450.
  return std::to_string(movie.offset + 1) + "文件大小:" + format(movie.length) +
         "Ver:" + std::to_string(movie.version) + "  " + output;
}

ExtractionLog::~ExtractionLog() {
  if (handle_) CloseHandle(handle_);
}

std::uint32_t ExtractionLog::append(const Extraction& movie, const std::string& output) {
  if (!handle_) {
    HANDLE h = CreateFileW(platform::widen(path_).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The handle stays null here, so the next movie tries to open the file again.
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    handle_ = h;
  }
  std::string bytes = platform::toAnsi(logLine(movie, output, format_)) + "\r\n";
  DWORD done = 0;
  if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)) {
    return GetLastError();
  }
  return done == bytes.size() ? 0 : ERROR_WRITE_FAULT;
}

}  // namespace extractor
