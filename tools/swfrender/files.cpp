/*
 * Reads and writes whole files behind a few small helpers that hide the differences between
 * Windows and POSIX. Files named by the user go through readFile, which trusts the size found by
 * seeking; files named by a movie go through readLocalUrl, which first makes sure that the path is
 * a regular file or disk file and then reads in chunks up to a cap. Writing goes to a neighbouring
 * name first and is moved into place once the data is complete.
 */
#include "tools/swfrender/files.h"

#include <cstdio>

#include "engine/player/local_url.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace swfrender {
namespace {

// Movies beyond this are refused before reading.
constexpr long long kMaxFileBytes = 1ll << 30;

#ifdef _WIN32
// The first call measures, the second fills. The length is passed explicitly, so no terminator is
// counted in n.
std::wstring widen(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}
FILE* open(const std::string& path, const wchar_t* mode) { return _wfopen(widen(path).c_str(), mode); }
// Without the flag the move fails when the target already exists.
bool replace(const std::string& from, const std::string& to) {
  return MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
void removeFile(const std::string& path) { DeleteFileW(widen(path).c_str()); }
// A file on a disk, not a console, port or pipe a read could wait on.
bool onDisk(FILE* f) { return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) == FILE_TYPE_DISK; }
bool mayOpen(const std::string&) { return true; }  // opening a device does not wait
// Gives the mode the character type that open takes here: MODE("rb") becomes L"rb".
#define MODE(m) L##m
#else
FILE* open(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }
bool replace(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
void removeFile(const std::string& path) { std::remove(path.c_str()); }
bool onDisk(FILE* f) {
  struct stat s;
  return fstat(fileno(f), &s) == 0 && S_ISREG(s.st_mode);
}
// Opening a pipe waits for its writer: asked before opening.
bool mayOpen(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}
#define MODE(m) m
#endif

}  // namespace

// On success out holds exactly the file's bytes; an empty file is a success with an empty out.
bool readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
  FILE* f = open(path, MODE("rb"));
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long long size = ok ? std::ftell(f) : -1;
  if (size < 0 || size > kMaxFileBytes || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    error = size > kMaxFileBytes ? path + " is too large" : "cannot read " + path;
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  std::size_t got = size ? std::fread(out.data(), 1, out.size(), f) : 0;
  std::fclose(f);
  if (got != out.size()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

bool readLocalUrl(std::string_view movie, std::string_view url, std::vector<std::uint8_t>& out) {
  std::string path;
  if (!engine::localPathOf(movie, url, path)) return false;
  FILE* f = mayOpen(path) ? open(path, MODE("rb")) : nullptr;
  if (!f) return false;
  // Asked again of the open file, since the path may name something else by now. On Windows this
  // is the check that turns devices away.
  if (!onDisk(f)) {
    std::fclose(f);
    return false;
  }
  // Grown by what is really read, never by a size the file system claims.
  out.clear();
  std::uint8_t chunk[64 * 1024];
  bool ok = true;
  for (;;) {
    std::size_t got = std::fread(chunk, 1, sizeof chunk, f);
    // Tested before appending, so out never grows past the cap; a file of exactly that size is
    // accepted.
    if (out.size() + got > engine::kMaxLoadBytes) {
      ok = false;
      break;
    }
    out.insert(out.end(), chunk, chunk + got);
    // A short read means the end or an error, and ferror tells which. A file of exactly 65536
    // bytes ends on a second read of 0 bytes.
    if (got < sizeof chunk) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  // A failed load hands back no partial data.
  if (!ok) out.clear();
  return ok;
}

bool writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& data, std::string& error) {
  std::string temp = path + ".part";
  FILE* f = open(temp, MODE("wb"));
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Closing flushes buffered data, so its failure counts as a failed write. It comes first in the
  // expression so that the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || !replace(temp, path)) {
    removeFile(temp);
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace swfrender
