/*
 * Starts the built program as a separate process, finds its window by class and title, checks its
 * starting height and closes it by the parameter's route. Both routes must end the process with
 * exit code 0.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/forms/units.h"
#include "platform/testing/program_runner.h"

// The shipped program from dist/, started as a user would and left both ways
// the window offers.
namespace {

using platform::testing::distPath;
using platform::testing::RunningProgram;

enum class Leave { CloseBox, ExitButton };

class HarrowsifterProgram : public ::testing::TestWithParam<Leave> {};

TEST_P(HarrowsifterProgram, OpensShortAndEndsCleanly) {
  RunningProgram p(distPath("Harrowsifter.exe"));
  ASSERT_TRUE(p.started()) << distPath("Harrowsifter.exe");
  HWND w = p.waitForWindow("FormWindowClass", "Harrowsifter");
  ASSERT_NE(w, nullptr);
  RECT r{};
  GetWindowRect(w, &r);
  // GetWindowRect gives the outer rectangle in pixels, frame and title bar included, so the form's
  // height is converted to pixels before comparing.
  EXPECT_EQ(r.bottom - r.top, platform::forms::toPixels(3540)) << "the list starts hidden";
  if (GetParam() == Leave::CloseBox) {
    PostMessageW(w, WM_CLOSE, 0, 0);
  } else {
    HWND exit = FindWindowExW(w, nullptr, L"Button", L"退出");
    ASSERT_NE(exit, nullptr);
    // Posting returns at once, so the test does not hang on the other process; waitForExit does
    // the waiting.
    PostMessageW(exit, BM_CLICK, 0, 0);
  }
  EXPECT_EQ(p.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dist, HarrowsifterProgram,
                         ::testing::Values(Leave::CloseBox, Leave::ExitButton));

}  // namespace
