/*
 * Plain string work on paths, without asking the file system; both kinds of slash count as
 * separators.
 */
#include "extractor/folder_paths.h"

namespace extractor {

std::string folderPrefix(const std::string& folder) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder;
  return folder + "\\";
}

std::string baseName(const std::string& path) {
  std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Searched after the folder is cut off, so dots in folder names don't count:
  // "C:\a.b\setup.1.exe" gives "setup.1".
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace extractor
