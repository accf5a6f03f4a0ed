#include "extractor/extraction_log.h"

#include <windows.h>

#include "extractor/number_format.h"
#include "platform/text/wide.h"

namespace extractor {

std::string logLine(const Extraction& movie, const std::string& output) {
  return std::to_string(movie.offset + 1) + "文件大小:" + formatWithOneDecimal(movie.length) +
         "Ver:" + std::to_string(movie.version) + "  " + output;
}

ExtractionLog::~ExtractionLog() {
  if (handle_) CloseHandle(handle_);
}

std::uint32_t ExtractionLog::append(const std::string& line) {
  if (!handle_) {
    HANDLE h = CreateFileW(platform::widen(path_).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    handle_ = h;
  }
  std::string bytes = platform::toAnsi(line) + "\r\n";
  DWORD done = 0;
  if (!WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)) {
    return GetLastError();
  }
  return done == bytes.size() ? 0 : ERROR_WRITE_FAULT;
}

}  // namespace extractor
