/*
 * Lays out small folder trees, runs searchFolderTree over them and checks which files and folders
 * it reports and in what order. search() gathers the callbacks' reports in a Search, which each
 * test then examines. Order among siblings is left open where the file system decides it, so those
 * checks use unordered matches or relative positions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "extractor/folder_paths.h"
#include "extractor/folder_search.h"
#include "extractor/tests/fixtures.h"

namespace extractor {
namespace {

using extractor_test::TestFolder;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

struct Search {
  std::vector<std::string> found;
  std::vector<std::string> folders;
  bool completed = false;
};

// Runs a search; stopAfter > 0 sets the stop flag from the window events that
// run after that many files were found.
Search search(const std::string& start, std::size_t stopAfter = 0) {
  Search s;
  bool stop = false;
  SearchEvents events;
  events.enteringFolder = [&](const std::string& folder) { s.folders.push_back(folder); };
  events.found = [&](const std::string& path) { s.found.push_back(path); };
  // The flag is raised from inside the search, as a click on a stop button would do; at 0 it is
  // never raised.
  events.runPendingEvents = [&] {
    if (stopAfter && s.found.size() >= stopAfter) stop = true;
  };
  s.completed = searchFolderTree(start, stop, events);
  return s;
}

// Gives the list's size for an item that is not in it, which tests below use to show that a folder
// was never entered.
std::size_t indexOf(const std::vector<std::string>& list, const std::string& item) {
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}

TEST(FolderSearch, FilesOfAFolderComeBeforeItsSubfolders) {
  TestFolder folder;
  for (const char* file :
       {"a\\x.exe", "a\\b\\y.exe", "a\\b\\c\\z.exe", "a\\d\\w.exe", "a\\v.exe"}) {
    folder.write(file, {'M', 'Z'});
  }
  Search s = search(folder.path("a\\"));
  EXPECT_TRUE(s.completed);
  // ASSERT, as the positions worked out below mean something only when all five files are there.
  ASSERT_THAT(s.found,
              UnorderedElementsAre(folder.path("a\\x.exe"), folder.path("a\\v.exe"),
                                   folder.path("a\\b\\y.exe"), folder.path("a\\b\\c\\z.exe"),
                                   folder.path("a\\d\\w.exe")));
  // Depth first: a's own files, then each subtree whole, b's before its c.
  std::size_t y = indexOf(s.found, folder.path("a\\b\\y.exe"));
  std::size_t z = indexOf(s.found, folder.path("a\\b\\c\\z.exe"));
  std::size_t w = indexOf(s.found, folder.path("a\\d\\w.exe"));
  // The two files of a itself take places 0 and 1. If b is visited first, y, z, w are at 2, 3, 4;
  // if d is, w is at 2 and y, z at 3, 4. Either way z directly follows y.
  EXPECT_THAT(std::min({y, z, w}), 2u);
  EXPECT_EQ(z, y + 1);
  EXPECT_TRUE(w == 2 || w == 4);
}

TEST(FolderSearch, SkipsDotFoldersAndListsOnlyExecutableFiles) {
  TestFolder folder;
  for (const char* file :
       {"top.exe", "UPPER.EXE", ".cache\\hidden.exe", ".git\\objects\\x.exe", "normal\\z.exe",
        "notes.exe.txt", "tool.exe1", "readme.txt", "data.exe\\inner.exe"}) {
    folder.write(file, {'M', 'Z'});
  }
  Search s = search(folder.path());
  EXPECT_THAT(s.found, UnorderedElementsAre(folder.path("top.exe"), folder.path("UPPER.EXE"),
                                            folder.path("normal\\z.exe"),
                                            folder.path("data.exe\\inner.exe")));
  EXPECT_EQ(indexOf(s.folders, folder.path(".cache\\")), s.folders.size());
  EXPECT_EQ(indexOf(s.folders, folder.path(".git\\")), s.folders.size());
}

TEST(FolderSearch, ReportsEachFolderAsItIsEntered) {
  TestFolder folder;
  folder.write("a\\b\\y.exe", {'M', 'Z'});
  Search s = search(folder.path("a\\"));
  // The starting folder is reported as well, ahead of its subfolder, and both paths end with a
  // backslash.
  EXPECT_THAT(s.folders, ElementsAre(folder.path("a\\"), folder.path("a\\b\\")));
}

TEST(FolderSearch, StopKeepsWhatWasFound) {
  TestFolder folder;
  for (int n = 0; n < 4; ++n) {
    folder.write("f" + std::to_string(n) + ".exe", {'M', 'Z'});
    folder.write("sub\\g" + std::to_string(n) + ".exe", {'M', 'Z'});
  }
  // Four files lie directly in the folder, so a stop after two comes before any subfolder is due:
  // sub must not be entered, and the two files found are kept.
  Search s = search(folder.path(), 2);
  EXPECT_FALSE(s.completed);
  EXPECT_EQ(s.found.size(), 2u);
  EXPECT_EQ(indexOf(s.folders, folder.path("sub\\")), s.folders.size());

  // A new search with its own flag finds all eight files, four in each folder.
  Search whole = search(folder.path());
  EXPECT_TRUE(whole.completed);
  EXPECT_EQ(whole.found.size(), 8u);
}

TEST(FolderSearch, ChineseNames) {
  TestFolder folder;
  folder.write("动画\\新年快乐.exe", {'M', 'Z'});
  Search s = search(folder.path());
  EXPECT_THAT(s.found, ElementsAre(folder.path("动画\\新年快乐.exe")));
}

TEST(FolderSearch, MissingFolderFindsNothing) {
  TestFolder folder;
  Search s = search(folder.path("missing\\"));
  // completed is about stopping, not success: a folder that cannot be found still counts as a
  // finished search.
  EXPECT_TRUE(s.completed);
  EXPECT_TRUE(s.found.empty());
}

TEST(FolderPaths, DriveRootKeepsItsOneBackslash) {
  struct Case {
    const char* folder;
    const char* prefix;
  };
  // A backslash is added just where there is none: "C:\\games" gains one, while the drive root and
  // "D:\\old movies\\" stay as they are.
  for (const Case& c : {Case{"C:\\", "C:\\"}, Case{"C:\\games", "C:\\games\\"},
                        Case{"D:\\old movies\\", "D:\\old movies\\"}}) {
    EXPECT_EQ(folderPrefix(c.folder), c.prefix);
  }
}

}  // namespace
}  // namespace extractor
