/*
 * Opens small generated movies in the real play window and checks what a user would see: size and
 * place, captions, menus, message boxes and address history. A test loads its movie through
 * OpenFlash, acts by panel calls, menu clicks, FSCommand or window messages, and then reads the
 * forms and program->state. Message boxes are not shown but land in boxes, answered with the
 * current value of answer. Expected sizes are the stage in pixels times 15 plus 120 twips, so the
 * default 550 x 400 stage gives 8370 x 6120.
 */
#include <windows.h>

#include "platform/forms/label.h"
#include "platform/shell/window_helpers.h"
#include "platform/shell/window_hook.h"
#include "platform/tests/ui_driver.h"
#include "platform/text/wide.h"
#include "player/control_form.h"
#include "player/play_form.h"
#include "player/tests/player_fixture.h"

namespace marlowvane::testing {
namespace {

using namespace platform::forms;

// GetSystemMetrics returns pixels while the forms measure in twips, so both screen helpers convert
// before any comparison.
int screenWidth() { return toTwips(GetSystemMetrics(SM_CXSCREEN)); }
int screenHeight() { return toTwips(GetSystemMetrics(SM_CYSCREEN)); }

using PlayWindow = ProgramTest;

// The window goes to the middle of the room left of the panel when it fits there, otherwise to 15
// twips from the screen edge. For a 200 pixel stage the window is 200 * 15 + 120 = 3120 wide, and
// with the panel at 6000 its left is (6000 - 3120) / 2 = 1440. With the panel at 3120 no room is
// left over and the 15 applies.
TEST_F(PlayWindow, SizesTheWindowToTheStageAndPlacesItBesideThePanel) {
  struct Case {
    int width, height, panelLeft, expectedLeft;
  } cases[] = {
      {550, 400, 6000, 15},                  // wider than the room left of the panel
      {200, 150, 6000, (6000 - 3120) / 2},   // centred in that room
      {200, 150, 3120, 15},                  // exactly as wide as the room
  };
  for (const Case& c : cases) {
    Bounds p = panel().bounds();
    // The panel moves before the movie opens, because the expected place depends on where the
    // panel stands at that moment.
    panel().move({c.panelLeft, p.top, p.width, p.height});
    play().OpenFlash(movie("stage.swf", {.width = c.width, .height = c.height}));
    int w = c.width * 15 + 120, h = c.height * 15 + 120;
    EXPECT_EQ(w, play().width());
    EXPECT_EQ(h, play().height());
    // The control sits 60 twips inside the window on every side, which accounts for the 120
    // between the two sizes.
    EXPECT_EQ(w - 120, play().ShockwaveFlash1.width());
    EXPECT_EQ(h - 120, play().ShockwaveFlash1.height());
    EXPECT_EQ(60, play().ShockwaveFlash1.left());
    EXPECT_EQ(60, play().ShockwaveFlash1.top());
    EXPECT_EQ(c.expectedLeft, play().left()) << c.width;
    // A third of the spare height lies above the window. The comparison is in pixels because a
    // third of a twip count need not fall on a whole pixel.
    EXPECT_EQ(toPixels((screenHeight() - h) / 3), toPixels(play().top()));
    EXPECT_TRUE(play().visible());
  }
  EXPECT_TRUE(boxes.empty());
}

// Three ways to fail, each with its own box and header status: no such file (-1), a file that is
// not a movie (0) and a file that cannot be read (2). After each one the movie, captions and
// address text must still be those of good.swf.
TEST_F(PlayWindow, FailedOpeningsShowTheirBoxAndLeaveThePlayingMovie) {
  std::string good = movie("good.swf");
  play().OpenFlash(good);
  std::string caption = play().caption();
  std::string name = panel().PropertiyLabel[0]->caption();
  std::string text = folder.file("text.swf");
  writeFile(text, {'h', 'e', 'l', 'l', 'o'});
  std::string locked = movie("locked.swf");
  // Share mode 0 makes other attempts to open the file fail while this handle is open, so it is
  // closed only after the loop.
  HANDLE lock = CreateFileW(platform::widen(locked).c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  struct Case {
    std::string path, box;
    int status;
  } cases[] = {
      {folder.file("missing.swf"), "找不到文件   \r\n" + folder.file("missing.swf"), -1},
      {text, "文件不是Flash Movie 格式！      ", 0},
      {locked, "未知错误！  ", 2},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the count of one and boxes[0] belong to this opening alone.
    boxes.clear();
    play().OpenFlash(c.path);
    ASSERT_EQ(1u, boxes.size()) << c.path;
    EXPECT_EQ(c.box, boxes[0].text);
    EXPECT_EQ("Tarnwick", boxes[0].title);
    // The mask keeps the icon bits of the style and ignores the button bits.
    EXPECT_EQ(kCritical, boxes[0].style & 0xF0);
    EXPECT_EQ(c.status, program->state.CurrentHeader.Status);
    EXPECT_EQ(good, play().ShockwaveFlash1.Movie());
    EXPECT_TRUE(play().visible());
    EXPECT_EQ(caption, play().caption());
    EXPECT_EQ(name, panel().PropertiyLabel[0]->caption());
    EXPECT_EQ(good, panel().ComboAddr->text());
  }
  CloseHandle(lock);
}

// Unlike a failure over a playing movie, there is nothing earlier to keep here, so the captions
// must still read as they do with no movie.
TEST_F(PlayWindow, AMissingFileWithNothingLoadedLeavesThePlayWindowHidden) {
  play().OpenFlash(folder.file("nothing.swf"));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_FALSE(play().visible());
  EXPECT_EQ("Corvidstage播放区", play().caption());
  EXPECT_EQ("文件名 ：未知", panel().PropertiyLabel[0]->caption());
}

// Opening the same path twice keeps one entry. The file system finds a.swf under A.SWF too, but
// the history compares the text, so the second spelling becomes a new entry, placed first.
TEST_F(PlayWindow, AddressHistoryComparesWithLetterCase) {
  std::string path = movie("a.swf");
  std::string upper = folder.file("A.SWF");
  play().OpenFlash(path);
  play().OpenFlash(path);
  EXPECT_EQ(1, panel().ComboAddr->count());
  play().OpenFlash(upper);  // the same file, written otherwise
  ASSERT_EQ(2, panel().ComboAddr->count());
  EXPECT_EQ(upper, panel().ComboAddr->item(0));
  EXPECT_EQ(path, panel().ComboAddr->item(1));
  EXPECT_EQ(upper, panel().ComboAddr->text());
}

// The header declares 1234 frames although only 3 are written, which shows that the captions
// follow the header. The estimated time is 1234 / 12 = 102.83 seconds, and the size caption can be
// built without a thousands separator because the file is under 1000 bytes.
TEST_F(PlayWindow, PropertyPaneAndCaptionsFromTheHeaderAndNote) {
  std::string path = movie("props.swf", {.width = 320, .height = 240, .frames = 3, .rate = 12,
                                         .declaredFrames = 1234});
  FILETIME when;
  SYSTEMTIME t{2002, 3, 5, 15, 10, 20, 30, 0};
  SYSTEMTIME utc;
  // File times are stored in UTC. Converting from local time first makes the pane show 10:20:30 on
  // 15 March 2002 in whatever zone the test runs.
  TzSpecificLocalTimeToSystemTime(nullptr, &t, &utc);
  SystemTimeToFileTime(&utc, &when);
  // SetFileTime needs no more than the right to write attributes. The handle is closed before
  // OpenFlash so that its share mode of 0 does not block the opening.
  HANDLE h = CreateFileW(platform::widen(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &when);
  CloseHandle(h);
  play().OpenFlash(path);
  const auto& L = panel().PropertiyLabel;
  int length = program->state.CurrentHeader.FileLength;
  EXPECT_EQ("文件名 ：props.swf", L[0]->caption());
  EXPECT_EQ("大    小：" + std::to_string(length) + "字节", L[1]->caption());  // under 1000
  EXPECT_EQ("版    本：Flash 6", L[2]->caption());
  EXPECT_EQ(0u, L[3]->caption().find("完成日期：2002"));
  // Only minutes and seconds are looked for, so the way the hour is written does not matter.
  EXPECT_NE(std::string::npos, L[3]->caption().find("20:30"));
  EXPECT_EQ("帧    数：1,234帧", L[4]->caption());
  EXPECT_EQ("速    度：12帧/秒", L[5]->caption());
  EXPECT_EQ("高 × 宽：240 × 320 像素", L[6]->caption());
  EXPECT_EQ("估计时间：102.83秒", L[7]->caption());
  EXPECT_EQ("《props》", panel().MovieLabel->caption());
  EXPECT_EQ("作者：未知", panel().AuthorLabel->caption());
  EXPECT_EQ("Marlowvane播放区—《props》(" + path + ")", play().caption());
  EXPECT_EQ("速度:12帧/秒", panel().menu("speed").caption());
  EXPECT_EQ("共：1234帧", panel().menu("total").caption());
  EXPECT_EQ(1234, program->state.MovieFrameTotal);

  // The estimated time divides by the rate, so this case needs the "unknown" text instead of a
  // number. L is a reference to the panel's labels and shows the new captions without being
  // fetched again.
  play().OpenFlash(movie("still.swf", {.rate = 0}));  // a rate of 0 must not fail the opening
  EXPECT_EQ("估计时间：未知", L[7]->caption());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayWindow, OpensWithoutTheAuxiliaryMovie) {
  // The fixture wrote this file and started the program with it, so it disappears between the
  // start and the first opening.
  DeleteFileW(platform::widen(folder.file("ShowMouse.qzf")).c_str());
  std::string path = movie("a.swf");
  play().OpenFlash(path);
  EXPECT_EQ(path, play().ShockwaveFlash1.Movie());
  EXPECT_TRUE(boxes.empty());
}

// HOOKTimer runs until the control's window has been found and hooked. It must be off afterwards,
// and FlashWindow must give the handle of that same control.
TEST_F(PlayWindow, FindsAndHooksTheControlsWindowWhenAMovieOpens) {
  EXPECT_FALSE(play().MenuHooked());
  EXPECT_TRUE(play().HOOKTimer.enabled());
  play().OpenFlash(movie("a.swf"));
  EXPECT_TRUE(play().MenuHooked());
  EXPECT_EQ(play().ShockwaveFlash1.handle(), play().FlashWindow());
  EXPECT_FALSE(play().HOOKTimer.enabled());
}

// Leaving full screen computes the size again from the movie header and centres the window on the
// screen. That differs from the first opening, which places it beside the panel with a third of
// the spare height above.
TEST_F(PlayWindow, FullScreenInAndOut) {
  play().OpenFlash(movie("a.swf"));
  panel().doFullScreen();
  EXPECT_TRUE(program->state.IsFullScreen);
  EXPECT_EQ(0, play().left());
  EXPECT_EQ(0, play().top());
  EXPECT_EQ(screenWidth(), play().width());
  EXPECT_EQ(screenHeight(), play().height());
  EXPECT_EQ(screenWidth() - 120, play().ShockwaveFlash1.width());
  EXPECT_EQ(screenHeight() - 120, play().ShockwaveFlash1.height());
  EXPECT_EQ(screenWidth() - 30, play().FlashBorder.line(0).width());
  panel().doFullScreen();
  EXPECT_FALSE(program->state.IsFullScreen);
  EXPECT_EQ(8370, play().width());
  EXPECT_EQ(6120, play().height());
  EXPECT_EQ(8250, play().ShockwaveFlash1.width());
  EXPECT_EQ(toPixels((screenWidth() - 8370) / 2), toPixels(play().left()));
  EXPECT_EQ(toPixels((screenHeight() - 6120) / 2), toPixels(play().top()));
}

TEST_F(PlayWindow, FullScreenCommandFromTheMovie) {
  play().OpenFlash(movie("a.swf"));
  // The command name and argument match in any letter case, an empty argument means true, and "0"
  // means false like "False". The last two rows ask for the state already held, which must not
  // toggle it.
  struct Case {
    bool before;
    const char* command;
    const char* argument;
    bool after;
  } cases[] = {
      {false, "fullscreen", "TRUE", true},  {false, "FullScreen", "", true},
      {true, "FULLSCREEN", "False", false}, {true, "FULLSCREEN", "0", false},
      {true, "FullScreen", "true", true},   {false, "FullScreen", "false", false},
  };
  for (const Case& c : cases) {
    // doFullScreen toggles, so it is called only when the state left by the previous row differs
    // from the one this row starts with.
    if (program->state.IsFullScreen != c.before) panel().doFullScreen();
    play().FSCommand(c.command, c.argument);
    EXPECT_EQ(c.after, program->state.IsFullScreen) << c.command << " " << c.argument;
    EXPECT_EQ(c.after ? screenWidth() : 8370, play().width()) << c.command << " " << c.argument;
  }
}

// ONTOP must change both the window and the check mark of the menu item. Commands the player does
// not know leave everything as it was, and quit unloads the movie but keeps the window visible.
TEST_F(PlayWindow, QuitOnTopAndUnknownCommands) {
  play().OpenFlash(movie("a.swf"));
  play().FSCommand("ONTOP", "yes");
  EXPECT_TRUE(platform::shell::isTopMost(play().handle()));
  EXPECT_TRUE(panel().menu("onTop").checked());
  play().FSCommand("onTop", "FALSE");
  EXPECT_FALSE(platform::shell::isTopMost(play().handle()));
  EXPECT_FALSE(panel().menu("onTop").checked());
  play().FSCommand("trace", "1");
  play().FSCommand("allowscale", "false");
  EXPECT_FALSE(program->state.IsFullScreen);
  EXPECT_FALSE(play().ShockwaveFlash1.Movie().empty());
  play().FSCommand("quit", "");
  EXPECT_TRUE(play().ShockwaveFlash1.Movie().empty());
  EXPECT_TRUE(play().visible());
  int frame = play().ShockwaveFlash1.FrameNum();
  // Forward checks hasMovie first, so after quit the frame number must stay where it was.
  panel().Forward();  // every panel command now finds no movie
  EXPECT_EQ(frame, play().ShockwaveFlash1.FrameNum());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayWindow, ExecAsksFirstAndReportsAMissingProgram) {
  std::string missing = folder.file("no such program.exe");
  // The reply is read when a box is raised, so it is set before each command. With kNo the
  // question is the only box; with kYes the attempt to start the program adds a second one.
  answer = kNo;
  play().FSCommand("exec", missing);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("电影要求执行程序：\r\n\r\n" + missing + "\r\n\r\n是否执行？", boxes[0].text);
  EXPECT_EQ("FSCommand", boxes[0].title);
  EXPECT_EQ(kInformation | kYesNo, boxes[0].style);
  boxes.clear();
  answer = kYes;
  play().FSCommand("EXEC", missing);
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ("找不到程序...", boxes[1].title);
  EXPECT_EQ("\r\n          找不到程序：     \r\n        " + missing, boxes[1].text);
  EXPECT_EQ(kCritical, boxes[1].style);
}

// updatePlayMenu is what refreshes the items, so it runs before each group of checks. Zooming in
// is possible from level 0 to 6, which makes seven steps, and zooming out only above level 0.
TEST_F(PlayWindow, PlayMenuFollowsZoomFullScreenAndFrames) {
  play().OpenFlash(movie("a.swf"));
  auto enabled = [this](const char* name) { return panel().menu(name).enabled(); };
  panel().updatePlayMenu();
  EXPECT_TRUE(enabled("ZoomIn"));
  EXPECT_FALSE(enabled("ZoomOut"));
  for (int i = 0; i < 7; ++i) {
    panel().updatePlayMenu();
    ASSERT_TRUE(enabled("ZoomIn")) << i;
    panel().menu("ZoomIn").onClick();
  }
  panel().updatePlayMenu();
  EXPECT_FALSE(enabled("ZoomIn"));
  EXPECT_TRUE(enabled("ZoomOut"));
  panel().menu("ShowAll").onClick();
  panel().updatePlayMenu();
  EXPECT_TRUE(enabled("ZoomIn"));
  EXPECT_FALSE(enabled("ZoomOut"));
  // One step in and one out must bring the level back to exactly 0, where ZoomOut is disabled
  // again.
  panel().menu("ZoomIn").onClick();
  panel().menu("ZoomOut").onClick();
  panel().updatePlayMenu();
  EXPECT_EQ(0, program->state.ZoomLevel);
  EXPECT_FALSE(enabled("ZoomOut"));

  EXPECT_EQ("全屏(&F)", panel().menu("FullScreen").caption());
  panel().doFullScreen();
  panel().updatePlayMenu();
  EXPECT_EQ("返回(&R)", panel().menu("FullScreen").caption());
  EXPECT_TRUE(panel().menu("FullScreen").checked());
  panel().doFullScreen();

  struct Frames {
    int frames;
    bool control;
  } frames[] = {{10, true}, {3, true}, {2, false}, {1, false}};
  // The file is rewritten under the same name for each row. The frame controls appear from 3
  // frames on; movies of 1 and 2 frames hide them together with the separate entry s7.
  for (const Frames& f : frames) {
    play().OpenFlash(movie("frames.swf", {.frames = f.frames}));
    panel().updatePlayMenu();
    EXPECT_EQ(f.control, panel().menu("Control").visible()) << f.frames;
    EXPECT_EQ(f.control, panel().menu("s7").visible()) << f.frames;
  }
}

// The caption names what a click would do, so a playing movie shows the stop text. Loop is changed
// on the control itself, which shows that the menu reads the control and keeps no copy.
TEST_F(PlayWindow, PlayMenuCaptionsFollowTheControl) {
  play().OpenFlash(movie("a.swf"));
  panel().updatePlayMenu();
  EXPECT_EQ("停止(&S)", panel().menu("pMplay").caption());
  EXPECT_TRUE(panel().menu("MLoop1").checked());
  panel().menu("pMplay").onClick();
  EXPECT_FALSE(play().ShockwaveFlash1.Playing());
  play().ShockwaveFlash1.setLoop(false);
  panel().updatePlayMenu();
  EXPECT_EQ("播放(&S)", panel().menu("pMplay").caption());
  EXPECT_FALSE(panel().menu("MLoop1").checked());
}

TEST_F(PlayWindow, RightClickOnTheMovieOpensThePlayMenu) {
  play().OpenFlash(movie("a.swf"));
  bool shown = false;
  // "#32768" is the system's window class for popup menus. An open menu runs its own message loop,
  // so Escape has to come from this callback to let the SendMessageW below return.
  uidriver::WhenShown menu(L"#32768", [&](HWND) {
    shown = true;
    uidriver::inject(VK_ESCAPE);
  });
  SendMessageW(play().FlashWindow(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
  EXPECT_TRUE(shown);
}

TEST_F(PlayWindow, TheWheelGrowsAndShrinksTheWindow) {
  play().OpenFlash(movie("a.swf"));
  // One notch changes both sides by 500 twips, which is no whole number of pixels, so sizes are
  // compared after conversion. The cast to WORD keeps the sign bits of a negative delta in the
  // upper half of wParam.
  auto turn = [this](int delta, int expectedWidth, int expectedHeight) {
    SendMessageW(play().FlashWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
    EXPECT_EQ(toPixels(expectedWidth), toPixels(play().width())) << delta;
    EXPECT_EQ(toPixels(expectedHeight), toPixels(play().height())) << delta;
    EXPECT_EQ(toPixels(expectedWidth - 120), toPixels(play().ShockwaveFlash1.width())) << delta;
  };
  turn(-120, 8370 + 500, 6120 + 500);   // toward the user: grows
  turn(120, 8370, 6120);                // away: shrinks
  turn(120, 8370 - 500, 6120 - 500);
  // At full screen the same turn that grew the window before must take 500 off each side.
  panel().doFullScreen();               // no room left on the screen: shrinks instead
  int w = play().width(), h = play().height();
  turn(-120, w - 500, h - 500);
}

TEST_F(PlayWindow, ALeftPressDragsOnlyAtZoomZeroOutsideFullScreenWithTheItemChecked) {
  play().OpenFlash(movie("a.swf"));
  int drags = 0;
  // The hook sits on the play window and counts the caption presses by which a drag begins.
  // Returning 0 there keeps the system from entering its move loop, which would wait for real
  // mouse input.
  platform::shell::WindowHook watch;
  watch.onMessage = [&](UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_NCLBUTTONDOWN && wp == HTCAPTION) {
      ++drags;
      return 0;  // the move loop itself is the system's
    }
    return watch.callPrevious(m, wp, lp);
  };
  ASSERT_TRUE(watch.attach(play().handle()));
  auto press = [&] {
    SendMessageW(play().FlashWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    SendMessageW(play().FlashWindow(), WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  };
  press();
  EXPECT_EQ(1, drags);
  // The click unchecks the item, and a second click below checks it again before the next
  // condition is tried.
  panel().menu("MCMouseDownMoveForm").onClick();
  press();
  EXPECT_EQ(1, drags);
  panel().menu("MCMouseDownMoveForm").onClick();
  panel().zoomIn();
  press();
  EXPECT_EQ(1, drags);
  // Zoom goes back to 0 first, so that full screen is the only thing left that can prevent the
  // drag.
  panel().showAll();
  panel().doFullScreen();
  press();
  EXPECT_EQ(1, drags);
  // The callback uses locals of this test while the play window lives until the fixture is
  // destroyed, so the hook comes off here.
  watch.detach();
}

TEST_F(PlayWindow, SizingFromTheCornerStopsAtTheMinimum) {
  play().OpenFlash(movie("a.swf"));
  WPARAM command = 0;
  platform::shell::WindowHook watch;
  watch.onMessage = [&](UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The low four bits of the WM_SYSCOMMAND parameter carry the edge being sized, so they are
    // masked for the comparison and kept in command for the check below.
    if (m == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_SIZE) {
      command = wp;
      // What the system's size loop leaves when the user drags almost to nothing.
      SetWindowPos(play().handle(), nullptr, 0, 0, 2, 2, SWP_NOMOVE | SWP_NOZORDER);
      return 0;
    }
    return watch.callPrevious(m, wp, lp);
  };
  ASSERT_TRUE(watch.attach(play().handle()));
  RECT r;
  GetWindowRect(play().handle(), &r);
  SetCursorPos(r.left + 2, r.top + 2);
  // The timer is ticked by hand, so the edge under the cursor is known before the press without
  // waiting for messages.
  play().ResizeTimer.tick();
  EXPECT_EQ(platform::playback::Edge::LeftUp, play().ResizeEdge);
  SendMessageW(play().handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(play().handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(static_cast<WPARAM>(SC_SIZE + WMSZ_TOPLEFT), command);
  // The 2 x 2 pixel window must be brought back to 200 twips a side, which leaves 200 - 120 = 80
  // for the control.
  EXPECT_EQ(toPixels(200), toPixels(play().width()));
  EXPECT_EQ(toPixels(200), toPixels(play().height()));
  EXPECT_EQ(toPixels(80), toPixels(play().ShockwaveFlash1.width()));
  EXPECT_EQ(toPixels(80), toPixels(play().ShockwaveFlash1.height()));
  watch.detach();

  SetCursorPos(r.left + 200, r.top + 200);  // over the movie: no edge
  play().ResizeTimer.tick();
  EXPECT_EQ(platform::playback::Edge::Move, play().ResizeEdge);
}

}  // namespace
}  // namespace marlowvane::testing
