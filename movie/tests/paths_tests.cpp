/*
 * Checks how program paths are put together and how a path is split at its last backslash. Table
 * rows go through the function under test and must match as exact strings, in Chinese as well as
 * in ASCII.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "movie/in_file.h"
#include "movie/paths.h"
#include "platform/text/wide.h"

using namespace movie;

namespace {

struct PathCase {
  const char* folder;
  const char* path;
};

TEST(ProgramFilePath, OneBackslashBetweenFolderAndName) {
  const PathCase cases[] = {
      {"C:\\Tools", "C:\\Tools\\Marlowvane.ini"},
      {"D:\\", "D:\\Marlowvane.ini"},
      {"C:\\A", "C:\\A\\Marlowvane.ini"},
      {"C:\\程序\\播放器", "C:\\程序\\播放器\\Marlowvane.ini"},
      {"\\\\server\\share\\", "\\\\server\\share\\Marlowvane.ini"},
  };
  for (const PathCase& c : cases) EXPECT_EQ(ProgramFilePath(c.folder, "Marlowvane.ini"), c.path);
}

TEST(ProgramFilePath, ConvenienceFormUsesTheRunningProgramsFolder) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::string self = platform::narrow(exe);
  // self is the full path of the running program, so joining its own file name to the program's
  // folder must give it back unchanged.
  EXPECT_EQ(ProgramFilePath(FileNameOf(self)), self);
  EXPECT_TRUE(isFile(ProgramFilePath(FileNameOf(self))));
}

TEST(FileNameOf, PartAfterTheLastBackslash) {
  const PathCase cases[] = {
      {"C:\\movies\\sky.swf", "sky.swf"}, {"sky.swf", "sky.swf"}, {"C:\\movies\\", ""},
      {"", ""}, {"\\动画\\花.swf", "花.swf"}, {"a/b.swf", "a/b.swf"},
  };
  // The folder field holds the whole input here and the path field the expected result. A forward
  // slash does not split, so a/b.swf comes back whole.
  for (const PathCase& c : cases) EXPECT_EQ(FileNameOf(c.folder), c.path) << c.folder;
}

TEST(FolderOf, PartBeforeTheLastBackslashKeepingADriveRoot) {
  const PathCase cases[] = {
      {"C:\\movies\\sky.swf", "C:\\movies"}, {"C:\\sky.swf", "C:\\"}, {"sky.swf", ""},
  };
  for (const PathCase& c : cases) EXPECT_EQ(FolderOf(c.folder), c.path) << c.folder;
}

}  // namespace
