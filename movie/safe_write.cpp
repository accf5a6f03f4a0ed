/*
 * Replaces a file through a temporary one. writeFileSafely resolves the target, fills the
 * temporary file with writeAll, closes it and moves it over the target; the first error skips the
 * move and becomes the result.
 */
#include "movie/safe_write.h"

#include <windows.h>

#include <algorithm>

#include "movie/paths.h"
#include "platform/text/wide.h"

namespace movie {

namespace {

WriteLimit gWriteLimit = nullptr;

DWORD writeAll(HANDLE file, const std::vector<std::uint8_t>& content) {
  size_t allowed = gWriteLimit ? gWriteLimit(content.size()) : content.size();
  size_t done = 0;
  while (done < content.size()) {
    // With 100 bytes and a limit of 40, the first pass writes 40 and the second stops here.
    if (done >= allowed) return ERROR_DISK_FULL;
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(allowed - done, 1u << 24));
    DWORD written = 0;
    if (!WriteFile(file, content.data() + done, chunk, &written, nullptr)) return GetLastError();
    done += written;
  }
  // Flushed before the move, so a late write error shows while the old file is still in place.
  return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

std::wstring fullPath(const std::wstring& path) {
  // The first call counts the terminating zero, the second does not: 5, then 4 for C:\a.
  DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
  full.resize(n);
  return full;
}

}  // namespace

WriteLimit setWriteLimit(WriteLimit limit) {
  WriteLimit old = gWriteLimit;
  gWriteLimit = limit;
  return old;
}

std::uint32_t writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& content) {
  // Made absolute because a bare file name has no folder part for the temporary file.
  std::wstring target = fullPath(platform::widen(path));
  std::wstring folder = platform::widen(FolderOf(platform::narrow(target)));
  wchar_t temp[MAX_PATH];
  if (!GetTempFileNameW(folder.c_str(), L"mv", 0, temp)) return GetLastError();

  HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : writeAll(file, content);
  // Opened without sharing, so it must be closed before it can be moved or deleted.
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (error == ERROR_SUCCESS &&
      !MoveFileExW(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
  }
  if (error != ERROR_SUCCESS) DeleteFileW(temp);
  return error;
}

}  // namespace movie
