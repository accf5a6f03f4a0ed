/*
 * Splits and joins Windows paths as plain text, and finds the running program's folder by applying
 * FolderOf to its full path. Only the backslash separates parts; a forward slash is an ordinary
 * character here.
 */
#include "movie/paths.h"

#include <windows.h>

#include "platform/text/wide.h"

namespace movie {

std::string ProgramFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A path that does not fit returns the buffer size itself, so only a smaller n is complete.
    // The buffer then doubles, from 260 to 520 characters and so on.
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);  // cut: a long path
  }
  return FolderOf(platform::narrow(buffer));
}

std::string ProgramFilePath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // The empty test must come first, as back() needs at least one character.
  if (path.empty() || path.back() != '\\') path += '\\';
  path += name;
  return path;
}

std::string ProgramFilePath(std::string_view name) { return ProgramFilePath(ProgramFolder(), name); }

std::string FileNameOf(std::string_view path) {
  size_t slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
  size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return {};
  // A drive root keeps its backslash: the folder of C:\x is C:\, not C:.
  if (slash == 2 && path[1] == ':') return std::string(path.substr(0, 3));
  return std::string(path.substr(0, slash));
}

}  // namespace movie
