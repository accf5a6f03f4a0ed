#include "extractor/replacement_file.h"

#include <windows.h>

#include <algorithm>
#include <vector>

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
  // A name of our own, made with CREATE_NEW: GetTempFileNameW costs a probe
  // of the folder per name, noticeable over a thousand files.
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring name = folderOf(target_) + L"~hs" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(++serial) + L".tmp";
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = h;
      temporary_ = name;
      return 0;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return GetLastError();
  }
  return ERROR_FILE_EXISTS;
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
  // Renamed through the open handle: the same move as MoveFileExW with
  // MOVEFILE_REPLACE_EXISTING, without opening the file again by its path.
  std::vector<std::uint8_t> info(sizeof(FILE_RENAME_INFO) + target_.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(info.data());
  rename->ReplaceIfExists = TRUE;
  rename->FileNameLength = static_cast<DWORD>(target_.size() * sizeof(wchar_t));
  std::copy(target_.begin(), target_.end(), rename->FileName);
  if (!SetFileInformationByHandle(handle_, FileRenameInfo, rename,
                                  static_cast<DWORD>(info.size()))) {
    return GetLastError();
  }
  temporary_.clear();
  HANDLE h = handle_;
  handle_ = nullptr;
  if (!CloseHandle(h)) return GetLastError();
  return 0;
}

void ReplacementFile::discard() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
  if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
  temporary_.clear();
}

}  // namespace extractor
