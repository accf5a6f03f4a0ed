#include <gtest/gtest.h>

#include <string>

#include "platform/testing/program_runner.h"

using platform::testing::distPath;
using platform::testing::RunningProgram;

struct Shipped {
  const char* file;
  const char* title;
};

class ProgramStart : public ::testing::TestWithParam<Shipped> {};

// The shipped programs that have no tests of their own yet start with their
// window and end cleanly when closed.
TEST_P(ProgramStart, OpensItsWindowAndClosesCleanly) {
  RunningProgram p(distPath(GetParam().file));
  ASSERT_TRUE(p.started()) << distPath(GetParam().file);
  HWND w = p.waitForWindow("FormWindowClass", GetParam().title);
  ASSERT_NE(w, nullptr);
  PostMessageW(w, WM_CLOSE, 0, 0);
  EXPECT_EQ(p.waitForExit(), 0);
}

// Birchlantern started bare asks about file types and for a movie before it
// has a window; stub/tests/birchlantern_e2e_tests.cpp starts and ends it, and
// extractor/tests/harrowsifter_e2e_tests.cpp Harrowsifter.
INSTANTIATE_TEST_SUITE_P(Dist, ProgramStart,
                         ::testing::Values(Shipped{"Dunmoss.scr", "Dunmoss"}));
