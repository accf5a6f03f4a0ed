#include "extractor/replacement_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/text/wide.h"

namespace extractor {

namespace {

WriteLimit writeLimit = nullptr;

std::wstring folderOf(const std::wstring& path) {
  std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? L"." : path.substr(0, cut + 1);
}

}  // namespace

WriteLimit setWriteLimit(WriteLimit limit) {
  WriteLimit previous = writeLimit;
  writeLimit = limit;
  return previous;
}

std::uint32_t ReplacementFile::create(const std::string& path) {
  discard();
  target_ = platform::widen(path);
  wchar_t name[MAX_PATH];
  if (!GetTempFileNameW(folderOf(target_).c_str(), L"hsf", 0, name)) return GetLastError();
  temporary_ = name;
  HANDLE h = CreateFileW(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::uint32_t error = GetLastError();
    discard();
    return error;
  }
  handle_ = h;
  return 0;
}

std::uint32_t ReplacementFile::write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (writeLimit) want = static_cast<DWORD>(writeLimit(want));
    DWORD done = 0;
    if (want == 0) return ERROR_DISK_FULL;
    if (!WriteFile(handle_, bytes.data(), want, &done, nullptr)) return GetLastError();
    bytes = bytes.subspan(done);
  }
  return 0;
}

std::uint32_t ReplacementFile::commit() {
  if (!handle_) return ERROR_INVALID_HANDLE;
  HANDLE h = handle_;
  handle_ = nullptr;
  if (!CloseHandle(h)) return GetLastError();
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return GetLastError();
  }
  temporary_.clear();
  return 0;
}

void ReplacementFile::discard() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
  if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
  temporary_.clear();
}

}  // namespace extractor
