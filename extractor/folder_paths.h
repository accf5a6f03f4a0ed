#pragma once
#include <string>

namespace extractor {

// A folder as the start of a path: with a backslash behind it unless it ends
// with one already (a drive root such as C:\ does).
std::string folderPrefix(const std::string& folder);

// A path's file name without its folder and without its last extension.
std::string baseName(const std::string& path);

}  // namespace extractor
