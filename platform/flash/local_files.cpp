#include "platform/flash/local_files.h"

#include <windows.h>

#include "platform/text/wide.h"

namespace platform {

bool readLocalFile(const std::string& path, std::size_t cap, std::vector<std::uint8_t>& out) {
  out.clear();
  HANDLE f = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  // Only files on a disk: "CON", "COM1" and their kind open devices in any
  // folder, and reading one could wait for ever.
  if (GetFileType(f) != FILE_TYPE_DISK) {
    CloseHandle(f);
    return false;
  }
  // Grown by what is really read, never by a size the file system claims.
  std::uint8_t chunk[64 * 1024];
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(f, chunk, sizeof chunk, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    if (out.size() + got > cap) {
      ok = false;
      break;
    }
    out.insert(out.end(), chunk, chunk + got);
  }
  CloseHandle(f);
  if (!ok) out.clear();
  return ok;
}

}  // namespace platform
