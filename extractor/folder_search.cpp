#include "extractor/folder_search.h"

#include <windows.h>

#include <vector>

#include "platform/text/wide.h"

namespace extractor {

namespace {

bool isDirectory(const WIN32_FIND_DATAW& entry) {
  return entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
}

// Calls visit for each entry that matches pattern, until visit returns false.
template <typename Visit>
void listFolder(const std::string& pattern, Visit visit) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileExW(platform::widen(pattern).c_str(), FindExInfoBasic, &entry,
                                 FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (!visit(entry)) break;
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

// "*.exe" also matches the short names of longer extensions (".exe1" has the
// short name "~1.EXE"), so the long name is checked again.
bool endsWithExe(const std::wstring& name) {
  return name.size() >= 4 &&
         CompareStringOrdinal(name.c_str() + name.size() - 4, 4, L".exe", 4, TRUE) == CSTR_EQUAL;
}

// Subfolders to walk, in the order the file system lists them.
std::vector<std::string> subfoldersOf(const std::string& folder) {
  std::vector<std::string> names;
  listFolder(folder + "*.*", [&](const WIN32_FIND_DATAW& entry) {
    if (isDirectory(entry) && entry.cFileName[0] != L'.' &&
        !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      names.push_back(platform::narrow(entry.cFileName));
    }
    return true;
  });
  return names;
}

class Walk {
 public:
  Walk(const bool& stop, const SearchEvents& events) : stop_(stop), events_(events) {}

  // Each of these returns false once stopped.
  bool folder(const std::string& folder) {
    if (events_.enteringFolder) events_.enteringFolder(folder);
    if (stopped()) return false;
    std::vector<std::string> subfolders = subfoldersOf(folder);
    if (!files(folder)) return false;
    for (const std::string& name : subfolders) {
      if (!this->folder(folder + name + "\\")) return false;
    }
    return true;
  }

 private:
  bool files(const std::string& folder) {
    bool going = true;
    listFolder(folder + "*.exe", [&](const WIN32_FIND_DATAW& entry) {
      if (isDirectory(entry) || !endsWithExe(entry.cFileName)) return true;
      if (stopped()) return going = false;
      if (events_.found) events_.found(folder + platform::narrow(entry.cFileName));
      return true;
    });
    return going;
  }

  bool stopped() {
    if (events_.runPendingEvents) events_.runPendingEvents();
    return stop_;
  }

  const bool& stop_;
  const SearchEvents& events_;
};

}  // namespace

bool searchFolderTree(const std::string& startFolder, const bool& stop,
                      const SearchEvents& events) {
  return Walk(stop, events).folder(startFolder);
}

}  // namespace extractor
