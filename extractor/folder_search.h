#pragma once
#include <functional>
#include <string>

namespace extractor {

// What the search tells the window while it runs on the window's thread.
struct SearchEvents {
  std::function<void(const std::string& folder)> enteringFolder;  // for the caption
  std::function<void(const std::string& path)> found;             // an executable
  std::function<void()> runPendingEvents;                         // keeps the window usable
};

// Searches startFolder (a folder prefix, ending with a backslash) and all its
// subfolders for "*.exe", depth first: the files of a folder come before those
// of its subfolders, each in the order the file system lists them. Folders
// whose names begin with "." (".cache", ".git") are skipped, and so are
// junctions and links to folders, which could lead the walk in circles.
// Pending window events run before each folder and each file, and stop is
// read after them: once it is set the search ends. Folders that cannot be
// listed contribute nothing. Returns false when stopped.
bool searchFolderTree(const std::string& startFolder, const bool& stop, const SearchEvents& events);

}  // namespace extractor
