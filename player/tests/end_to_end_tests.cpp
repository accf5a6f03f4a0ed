/*
 * Runs the built executable as separate processes in a temporary folder and follows a movie from a
 * later start to the one already running. The later process leaves its path in the shared ini file
 * and exits with 0; the first picks it up, shows it in its existing play window and empties the
 * entry. Window titles, which hold the movie's name and path, are how the test sees what is open.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "movie/settings.h"
#include "platform/testing/program_runner.h"
#include "platform/text/wide.h"
#include "player/command_line.h"
#include "player/tests/player_fixture.h"

namespace marlowvane::testing {
namespace {

using platform::testing::distPath;
using platform::testing::RunningProgram;

// The shipped program in a folder of its own (its settings file is its own),
// started as the desktop starts it: with a movie, then again with another.
TEST(EndToEnd, ASecondStartHandsItsMovieToTheFirst) {
  TempFolder folder;
  for (const char* f : {"Marlowvane.exe", "ShowMouse.qzf"})
    ASSERT_TRUE(CopyFileW(platform::widen(distPath(f)).c_str(),
                          platform::widen(folder.file(f)).c_str(), FALSE))
        << distPath(f);
  // With RunOnce at 0 the first start opens its argument, not the about movie.
  movie::WriteIni(folder.file("Marlowvane.ini"), "Marlowvane", "RunOnce", "0");
  std::string first = folder.file("first.swf"), second = folder.file("second.swf");
  writeFile(first, movieBytes({.width = 320, .height = 240}));
  writeFile(second, movieBytes({.width = 200, .height = 150}));

  RunningProgram one(folder.file("Marlowvane.exe"), "\"" + first + "\"");
  ASSERT_TRUE(one.started());
  HWND panel = one.waitForWindow("FormWindowClass", "Marlowvane");
  ASSERT_NE(nullptr, panel);
  HWND play = one.waitForWindow("FormWindowClass",
                                "Marlowvane播放区—《FIRST》(" + upperCase(first) + ")");
  ASSERT_NE(nullptr, play);
  RECT r;
  GetWindowRect(play, &r);
  // The play window is 8 pixels larger than the movie each way.
  EXPECT_EQ(320 + 8, r.right - r.left);
  EXPECT_EQ(240 + 8, r.bottom - r.top);

  RunningProgram two(folder.file("Marlowvane.exe"), second);
  ASSERT_TRUE(two.started());
  EXPECT_EQ(0, two.waitForExit(15000));
  EXPECT_EQ(nullptr, two.waitForWindow("FormWindowClass", "", 200));
  HWND handed = one.waitForWindow("FormWindowClass",
                                  "Marlowvane播放区—《SECOND》(" + upperCase(second) + ")", 5000);
  EXPECT_EQ(play, handed);
  // The "?" default tells an emptied entry from a missing one.
  EXPECT_EQ("", movie::ReadIni(folder.file("Marlowvane.ini"), "OpenFile", "FileName", "?"));

  // A start without a movie hands over nothing, which the first one ignores.
  RunningProgram three(folder.file("Marlowvane.exe"));
  EXPECT_EQ(0, three.waitForExit(15000));
  // Leaves time for about three of the first program's 100 ms polls.
  Sleep(300);
  EXPECT_EQ(play, one.waitForWindow("FormWindowClass",
                                    "Marlowvane播放区—《SECOND》(" + upperCase(second) + ")", 1000));

  // Posted, so the test does not wait inside the other process's close handling.
  PostMessageW(panel, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, one.waitForExit());
}

}  // namespace
}  // namespace marlowvane::testing
