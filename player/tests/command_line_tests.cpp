/*
 * Checks how a start turns its argument into the path to open. Quotes are stripped and letters
 * upper-cased, then the RunOnce entry of an ini file decides whether the about movie takes the
 * argument's place.
 */
#include <gtest/gtest.h>

#include "movie/settings.h"
#include "player/command_line.h"
#include "player/main_bas.h"
#include "player/tests/player_fixture.h"

namespace marlowvane {
namespace {

TEST(CommandLine, TheMovieArgument) {
  EXPECT_EQ("C:\\MOVIES\\A.SWF", movieArgument("\"c:\\movies\\a.swf\""));
  EXPECT_EQ("C:\\MY MOVIES\\B.SWF", movieArgument("c:\\my movies\\b.swf"));
  EXPECT_EQ("", movieArgument(""));
  // A quote with no partner leaves an empty path, the same as no argument.
  EXPECT_EQ("", movieArgument("\""));
  EXPECT_EQ("D:\\文件\\动画.SWF", movieArgument("\"d:\\文件\\动画.swf\""));
}

TEST(CommandLine, RunOnceMarksAFirstStart) {
  for (const char* yes : {"1", "2", "-1", " 7 ", "0010"}) EXPECT_TRUE(isFirstStart(yes)) << yes;
  // The whole text must be a nonzero number: outer spaces and a sign pass, as in " 7 " and "-1",
  // while "1x" fails.
  for (const char* no : {"", "0", "000", "abc", "1x", " ", "-"}) EXPECT_FALSE(isFirstStart(no)) << no;
}

TEST(CommandLine, FirstStartPlaysTheAboutMovieOnce) {
  testing::TempFolder folder;
  std::string ini = folder.file("Marlowvane.ini");
  std::string about = folder.file("AboutMarlowvane.SWF");
  movie::WriteIni(ini, "Marlowvane", "RunOnce", "1");
  EXPECT_EQ(about, MainBas::startFile(ini, about, "c:\\a.swf"));
  EXPECT_EQ("0", movie::ReadIni(ini, "Marlowvane", "RunOnce", ""));
  // The first call wrote 0 back, so the same call now yields the argument.
  EXPECT_EQ("C:\\A.SWF", MainBas::startFile(ini, about, "c:\\a.swf"));

  for (const char* value : {"", "yes"}) {
    movie::WriteIni(ini, "Marlowvane", "RunOnce", value);
    EXPECT_EQ("C:\\A.SWF", MainBas::startFile(ini, about, "c:\\a.swf")) << value;
    EXPECT_EQ(value, movie::ReadIni(ini, "Marlowvane", "RunOnce", "?"));
  }
  EXPECT_EQ("", MainBas::startFile(folder.file("missing.ini"), about, ""));
}

}  // namespace
}  // namespace marlowvane
