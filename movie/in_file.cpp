/*
 * Wraps a Win32 handle for reads at any offset. open stores the handle together with the size
 * found at that moment, and read clamps each request to that stored size, then passes the position
 * with every ReadFile call, so no file pointer has to be set between reads. readWholeFile runs
 * both steps on a local object whose destructor closes the handle.
 */
#include "movie/in_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/text/wide.h"

namespace movie {

bool isFile(const std::string& path) {
  if (path.find('\0') != std::string::npos) return false;  // no file name holds one
  DWORD attributes = GetFileAttributesW(platform::widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint32_t InFile::open(const std::string& path) {
  close();
  HANDLE h = CreateFileW(platform::widen(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) {
    // Saved first, since CloseHandle may replace the last error.
    DWORD error = GetLastError();
    CloseHandle(h);
    return error;
  }
  // Members are set only after both calls succeeded; a failed open leaves the object closed with
  // size 0.
  handle_ = h;
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return ERROR_SUCCESS;
}

void InFile::close() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
  size_ = 0;
}

std::uint32_t InFile::read(std::uint64_t offset, std::uint64_t count,
                           std::vector<std::uint8_t>& out) {
  out.clear();
  if (count > kMaxRead) return ERROR_NOT_ENOUGH_MEMORY;
  // With no file open size_ is 0, so read ends here, empty and successful, before handle_ is used.
  if (offset >= size_) return ERROR_SUCCESS;
  // Written as a subtraction because offset + count could wrap. With size 10, offset 8 and count
  // 5, two bytes are read.
  if (count > size_ - offset) count = size_ - offset;
  out.resize(static_cast<size_t>(count));
  size_t done = 0;
  while (done < out.size()) {
    OVERLAPPED at{};
    std::uint64_t position = offset + done;
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(out.size() - done, 1u << 24));
    DWORD got = 0;
    if (!ReadFile(handle_, out.data() + done, chunk, &got, &at)) {
      DWORD error = GetLastError();
      out.resize(done);
      // Given an explicit offset, ReadFile reports the end of the file as an error; the bytes
      // gathered so far are still a good result.
      if (error == ERROR_HANDLE_EOF) return ERROR_SUCCESS;
      return error;
    }
    if (got == 0) break;  // the file shrank while we read it
    done += got;
  }
  out.resize(done);
  return ERROR_SUCCESS;
}

std::uint32_t readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  InFile file;
  if (std::uint32_t error = file.open(path)) return error;
  return file.read(0, file.size(), out);
}

}  // namespace movie
