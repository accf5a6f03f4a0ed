/*
 * Reads byte ranges through a Win32 handle that open() stores and the destructor closes. read()
 * needs an open() that returned 0, since handle and size are set together once both calls have
 * worked.
 */
#include "extractor/source_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/text/wide.h"

namespace extractor {

SourceFile::~SourceFile() {
  if (handle_) CloseHandle(handle_);
}

std::uint32_t SourceFile::open(const std::string& path) {
  // Shared for writing and deleting too: a packaged program that is running,
  // or open in another tool, can still be read.
  HANDLE h = CreateFileW(platform::widen(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) {
    // Saved first, because CloseHandle may change the last error.
    std::uint32_t error = GetLastError();
    CloseHandle(h);
    return error;
  }
  handle_ = h;
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return 0;
}

std::uint32_t SourceFile::read(std::uint64_t offset, std::span<std::uint8_t> out) {
  while (!out.empty()) {
    // The offset travels with each call: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size(), 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_, out.data(), want, &got, &at)) return GetLastError();
    // A read that brings no bytes would leave out unchanged and loop forever.
    if (got == 0) return ERROR_HANDLE_EOF;
    offset += got;
    out = out.subspan(got);
  }
  return 0;
}

}  // namespace extractor
