/*
 * Copies a movie by reading the source whole into memory and handing the bytes to
 * movie::writeFileSafely. copyMovie first makes sure that the two names are not one file, then
 * reads, then writes, and the first step that fails decides the message returned.
 */
#include "player/movie_copy.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "movie/safe_write.h"
#include "platform/text/wide.h"

namespace marlowvane {

using platform::widen;

// Two names of one file: the volume and file index agree (this also sees
// through letter case, short names and links).
static bool sameFile(const std::wstring& a, const std::wstring& b) {
  auto id = [](const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 asks for attributes only, so a movie held open elsewhere can still be identified.
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    return ok;
  };
  BY_HANDLE_FILE_INFORMATION x, y;
  // A target that does not exist yet cannot be opened and so counts as a different file.
  if (!id(a, x) || !id(b, y)) return false;
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

static bool readAll(const std::wstring& path, std::vector<std::uint8_t>& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  // The limit keeps the size within the DWORD that ReadFile takes.
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
  if (ok) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    // An empty file succeeds without a read; otherwise a short read counts as failure.
    ok = bytes.empty() ||
         (ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
          got == bytes.size());
  }
  CloseHandle(h);
  return ok;
}

std::string copyMovie(const std::string& source, const std::string& target) {
  std::wstring from = widen(source), to = widen(target);
  if (sameFile(from, to)) return "不能把电影另存到它自己：\r\n" + target;
  std::vector<std::uint8_t> bytes;
  if (!readAll(from, bytes)) return "无法读取电影文件：\r\n" + source;
  if (movie::writeFileSafely(target, bytes) != 0) return "无法写入文件：\r\n" + target;
  return "";
}

}  // namespace marlowvane
