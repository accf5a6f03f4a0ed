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

HANDLE createNew(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// A file being written is marked for deletion, so that the system removes it
// when its handle closes, even when the program dies half-way; commit() lifts
// the mark.
bool markForDeletion(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO info{static_cast<BOOLEAN>(remove)};
  return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info);
}

bool renameOver(HANDLE file, const std::wstring& target) {
  std::vector<std::uint8_t> info(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(info.data());
  rename->ReplaceIfExists = TRUE;
  rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::copy(target.begin(), target.end(), rename->FileName);
  return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(info.size()));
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
  // With nothing at the path yet, there is no old file to keep: the file is
  // written there at once, which spares a rename per file (under Wine, a
  // third of a batch's time).
  HANDLE h = createNew(target_);
  if (h != INVALID_HANDLE_VALUE) {
    written_ = target_;
  } else if (GetLastError() == ERROR_FILE_EXISTS) {
    // Names of our own, made with CREATE_NEW: GetTempFileNameW probes the
    // folder for each name it tries.
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
      written_ = folderOf(target_) + L"~hs" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++serial) + L".tmp";
      h = createNew(written_);
      if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
  }
  if (h == INVALID_HANDLE_VALUE) {
    std::uint32_t error = GetLastError();
    written_.clear();
    return error;
  }
  handle_ = h;
  markForDeletion(h, true);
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
  // A temporary file is renamed through its open handle: the same move as
  // MoveFileExW with MOVEFILE_REPLACE_EXISTING, without opening it again.
  if (!markForDeletion(handle_, false) || (written_ != target_ && !renameOver(handle_, target_))) {
    std::uint32_t error = GetLastError();
    discard();
    return error;
  }
  HANDLE h = handle_;
  handle_ = nullptr;
  written_.clear();
  return CloseHandle(h) ? 0 : GetLastError();
}

void ReplacementFile::discard() {
  if (handle_) {
    markForDeletion(handle_, true);
    CloseHandle(handle_);
  }
  handle_ = nullptr;
  if (!written_.empty()) DeleteFileW(written_.c_str());
  written_.clear();
}

}  // namespace extractor
