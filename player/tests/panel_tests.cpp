/*
 * Drives the program from within the test process: it opens small generated movies, calls the
 * panel's handlers or sends window messages, and reads back captions, positions and timers.
 * Positions such as left() are in twips, and frame numbers count from 0 while the captions count
 * from 1. Timer work is reached in two ways: tick() runs a handler at once, and pumpUntil runs the
 * message loop so that timers fire by themselves. Popup menus and message boxes hold up their
 * caller, so the code that answers them is registered beforehand.
 */
#include <windows.h>

#include "movie/flash_header.h"
#include "movie/settings.h"
#include "platform/forms/message_loop.h"
#include "platform/tests/ui_driver.h"
#include "platform/text/wide.h"
#include "player/control_form.h"
#include "player/form_about.h"
#include "player/form_speed.h"
#include "player/main_bas.h"
#include "player/movie_copy.h"
#include "player/play_form.h"
#include "player/tests/player_fixture.h"

namespace marlowvane::testing {
namespace {

using namespace platform::forms;

using Panel = ProgramTest;

TEST_F(Panel, ProgressAtTheFirstAndLastFrame) {
  play().OpenFlash(movie("ten.swf", {.frames = 10}));
  play().ShockwaveFlash1.Stop();
  // The movie was stopped first, so the frame set here is still the current one when the tick
  // reads it.
  play().ShockwaveFlash1.GotoFrame(0);
  panel().progressTick();
  EXPECT_EQ(300, panel().ProgressFlagLabel->left());
  EXPECT_EQ("第1帧 ", panel().FrameNumberLabel->caption());
  EXPECT_EQ("进度：0%   ", panel().menu("jd").caption());
  EXPECT_EQ("完成：0%   ", panel().FrameNumberLabel->tooltip());
  play().ShockwaveFlash1.GotoFrame(9);
  panel().progressTick();
  // The knob travels 2000 twips, from 300 to 2300. The two halves of the track line meet 150 twips
  // to the right of the knob's left edge, here at 2300 + 150 = 2450.
  EXPECT_EQ(2300, panel().ProgressFlagLabel->left());
  EXPECT_EQ(2450, panel().Line2[0]->x2());
  EXPECT_EQ(2450, panel().Line2[1]->x1());
  EXPECT_EQ("进度：100% ", panel().menu("jd").caption());
  EXPECT_EQ("完成:100% 播放到第:10帧", panel().menu("played").caption());
  EXPECT_EQ("第10帧 ", panel().FrameNumberLabel->caption());
  // Right-aligned in the display with a 30-twip margin.
  EXPECT_LE(panel().FrameNumberLabel->left() + panel().FrameNumberLabel->width(),
            panel().BlackLabel->left() + panel().BlackLabel->width());
}

TEST_F(Panel, AOneFrameMovieCountsAsTwo) {
  play().OpenFlash(movie("one.swf", {.frames = 1}));
  EXPECT_EQ(1, program->state.MovieFrameTotal);
  panel().progressTick();
  // The tick raises the total, not the opening. The ten-frame figures fit a division by the total
  // less one, which a total of 1 would turn into a division by zero; with 2, frame 0 gives 0%.
  EXPECT_EQ(2, program->state.MovieFrameTotal);
  EXPECT_EQ(300, panel().ProgressFlagLabel->left());
  EXPECT_EQ("进度：0%   ", panel().menu("jd").caption());
}

TEST_F(Panel, SeekingOnlyInsideTheActiveRange) {
  play().OpenFlash(movie("twenty.swf", {.frames = 20}));
  play().ShockwaveFlash1.Stop();
  play().ShockwaveFlash1.GotoFrame(4);
  Mouse press{kLeftButton, 0, 100, 100};
  // A press at 100 lies left of the active range, so no drag starts, yet the progress timer is
  // stopped all the same. The release must therefore always follow, even after a press that did
  // nothing.
  panel().seekPress(press);
  EXPECT_FALSE(panel().SeekDragging);
  EXPECT_FALSE(panel().ProgressTimer->enabled());
  EXPECT_EQ(4, play().ShockwaveFlash1.FrameNum());
  panel().seekMove({kLeftButton, 0, 1000, 100});  // no drag started: nothing moves
  EXPECT_EQ(4, play().ShockwaveFlash1.FrameNum());
  panel().seekRelease();
  EXPECT_TRUE(panel().ProgressTimer->enabled());
  // The release starts playback although the movie was stopped before the press.
  EXPECT_TRUE(play().ShockwaveFlash1.Playing());

  play().ShockwaveFlash1.Stop();
  panel().seekPress({kLeftButton, 0, 1000, 100});
  EXPECT_TRUE(panel().SeekDragging);
  // While held, the knob sits at 1400 instead of 1385, which is 15 twips or one pixel lower at 96
  // dpi; the release puts it back.
  EXPECT_EQ(1400, panel().ProgressFlagLabel->top());
  // The knob's left edge is the mouse position plus 150: 1000 gives 1150, and the 2150 used below
  // gives 2300, the right end of its travel.
  EXPECT_EQ(1150, panel().ProgressFlagLabel->left());
  EXPECT_EQ(9, play().ShockwaveFlash1.FrameNum());
  EXPECT_EQ("第10帧", panel().FrameNumberLabel->caption());
  panel().seekMove({kLeftButton, 0, 2150, 100});  // asks for frame 20.5 -> 20: the last is 19
  EXPECT_EQ(19, play().ShockwaveFlash1.FrameNum());
  EXPECT_EQ(2450, panel().Line2[0]->x2());
  panel().seekMove({kLeftButton, 0, 2200, 100});  // out of range: stays
  EXPECT_EQ(2450, panel().Line2[0]->x2());
  panel().seekRelease();
  EXPECT_FALSE(panel().SeekDragging);
  EXPECT_EQ(1385, panel().ProgressFlagLabel->top());
}

TEST_F(Panel, ElapsedTimeCountsFromTheOpeningAcrossMidnight) {
  ClockTime now{10, 0, 50};
  // The lambda holds now by reference, so each assignment below moves the program's clock without
  // any waiting.
  program->clock = [&] { return now; };
  play().OpenFlash(movie("a.swf"));
  now = {10, 1, 5};
  panel().TimeLabelTimer->tick();
  EXPECT_EQ("00:00:15", panel().TimeLabel->caption());
  now = {11, 0, 49};
  panel().TimeLabelTimer->tick();
  // From 10:00:50 to 11:00:49 is 3599 seconds, one short of the hour, so minutes and seconds must
  // both borrow correctly.
  EXPECT_EQ("00:59:59", panel().TimeLabel->caption());
  now = {23, 59, 58};
  // Opening a movie restarts the count, even for the same file. From 23:59:58 it is 2 seconds to
  // midnight and 3 beyond, so a plain subtraction would go negative where 5 is expected.
  play().OpenFlash(movie("a.swf"));
  now = {0, 0, 3};
  panel().TimeLabelTimer->tick();
  EXPECT_EQ("00:00:05", panel().TimeLabel->caption());
}

TEST_F(Panel, SpeedDialogTakesDigitsOnlyAndSetsTheStepping) {
  play().OpenFlash(movie("a.swf"));
  FormSpeed& speed = program->speed();
  speed.open();
  EXPECT_EQ("80", speed.TextSpeed.text());
  EXPECT_FALSE(speed.cmdApply.enabled());
  speed.TextSpeed.setText("");
  // The characters go straight to the box as WM_CHAR, so its own filter has to drop a, s and the
  // minus sign; 1, 2 and 3 remain in order.
  for (wchar_t ch : {L'1', L'2', L'a', L'3', L's', L'-'})
    SendMessageW(speed.TextSpeed.handle(), WM_CHAR, ch, 0);
  EXPECT_EQ("123", speed.TextSpeed.text());
  EXPECT_TRUE(speed.cmdApply.enabled());
  SendMessageW(speed.TextSpeed.handle(), WM_CHAR, 8, 0);  // Backspace still edits
  EXPECT_EQ("12", speed.TextSpeed.text());
  // Apply puts the interval in force and leaves the dialog open, then goes disabled until the text
  // changes again. OK below closes it.
  speed.cmdApply.click();
  EXPECT_EQ(12, panel().SpeedTimer->interval());
  EXPECT_TRUE(panel().SpeedTimer->enabled());
  EXPECT_TRUE(speed.visible());
  EXPECT_FALSE(speed.cmdApply.enabled());
  speed.TextSpeed.setText("");
  // Empty text must not reach the timer as a zero interval; the 12 milliseconds set before stay in
  // force and the dialog still closes.
  speed.cmdOK.click();  // nothing to read: the interval stays
  EXPECT_EQ(12, panel().SpeedTimer->interval());
  EXPECT_FALSE(speed.visible());
  speed.open();  // opened again it shows the interval in force
  EXPECT_EQ("12", speed.TextSpeed.text());
  EXPECT_FALSE(speed.cmdApply.enabled());

  // Starting normal playback ends the stepping.
  panel().playFlash();
  // The step timer has to be off by now, or it would go on moving frames alongside normal
  // playback.
  EXPECT_FALSE(panel().SpeedTimer->enabled());
}

TEST_F(Panel, EscInTheSpeedDialogCancelsTheStepping) {
  play().OpenFlash(movie("a.swf"));
  FormSpeed& speed = program->speed();
  speed.open();
  // Apply is disabled in a freshly opened dialog, but click() still runs its handler, so stepping
  // starts at the interval shown.
  speed.cmdApply.click();
  ASSERT_TRUE(panel().SpeedTimer->enabled());
  // Stopped here so that the Playing() check below can succeed only if Escape itself resumes
  // playback.
  play().ShockwaveFlash1.Stop();
  uidriver::focus(speed.handle(), speed.TextSpeed.handle());
  uidriver::press(VK_ESCAPE);
  EXPECT_FALSE(speed.visible());
  EXPECT_FALSE(panel().SpeedTimer->enabled());
  EXPECT_TRUE(play().ShockwaveFlash1.Playing());
}

TEST_F(Panel, SAndPStopAndPlayExceptInTextBoxes) {
  play().OpenFlash(movie("a.swf"));
  FormSpeed& speed = program->speed();
  speed.open();
  uidriver::focus(speed.handle(), speed.TextSpeed.handle());
  // In the speed box S is treated as typing and the movie plays on.
  uidriver::press('S');
  EXPECT_TRUE(play().ShockwaveFlash1.Playing());
  // The address box does not count as a text box for this rule: with the focus on it, S and P
  // still control the movie.
  uidriver::focus(panel().handle(), panel().ComboAddr->handle());
  uidriver::press('S');
  EXPECT_FALSE(play().ShockwaveFlash1.Playing());
  uidriver::press('P');
  EXPECT_TRUE(play().ShockwaveFlash1.Playing());
}

TEST_F(Panel, KeyboardShortcuts) {
  play().OpenFlash(movie("a.swf"));
  uidriver::focus(panel().handle(), panel().List[0]->handle());
  uidriver::press('T', {VK_CONTROL});
  EXPECT_TRUE(panel().menu("onTop").checked());
  uidriver::press('T', {VK_CONTROL});
  EXPECT_FALSE(panel().menu("onTop").checked());
  // Escape outside full screen is harmless and must not switch the mode on.
  uidriver::press(VK_ESCAPE);
  EXPECT_FALSE(program->state.IsFullScreen);
  uidriver::press('F', {VK_CONTROL});
  EXPECT_TRUE(program->state.IsFullScreen);
  uidriver::press('F', {VK_CONTROL});  // in full screen Ctrl+F does nothing
  EXPECT_TRUE(program->state.IsFullScreen);
  uidriver::press(VK_ESCAPE);
  EXPECT_FALSE(program->state.IsFullScreen);
  uidriver::press(VK_F3, {VK_SHIFT});
  // The search tab appears through a timer, not within the key press, so messages have to run
  // before the list can be visible.
  ASSERT_TRUE(pumpUntil([this] { return panel().List[4]->visible(); }, 500));  // the search tab
  EXPECT_FALSE(panel().SearchTimer->enabled());  // it fires once

  play().ShockwaveFlash1.Stop();
  play().ShockwaveFlash1.GotoFrame(2);
  uidriver::press(VK_RIGHT);  // the list has the focus: no frame step
  EXPECT_EQ(2, play().ShockwaveFlash1.FrameNum());
  // The arrow keys depend on the focus: on a list they leave the frame alone, on the movie window
  // they step it by one.
  uidriver::focus(play().handle(), play().ShockwaveFlash1.handle());
  uidriver::press(VK_RIGHT);
  EXPECT_EQ(3, play().ShockwaveFlash1.FrameNum());
  uidriver::press(VK_LEFT);
  uidriver::press(VK_LEFT);
  EXPECT_EQ(1, play().ShockwaveFlash1.FrameNum());
}

// Copies the shown texts in order, so that one comparison covers count, order and numbering and a
// failure prints the whole list.
std::vector<std::string> items(const ListBox& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.count(); ++i) v.push_back(l.item(i));
  return v;
}

TEST_F(Panel, DeletingRenumbersThePlayList) {
  for (const char* name : {"a.swf", "b.swf", "c.swf"}) panel().addToPlayList("C:\\M\\" + std::string(name));
  ListBox& shown = *panel().List[0];
  // The play list is two lists kept in step: List[0] shows numbered names and List[1] holds the
  // full paths at the same index. Adding and deleting must change both, or an entry would open
  // another one's file.
  ListBox& paths = *panel().List[1];
  EXPECT_EQ((std::vector<std::string>{"[1]a.swf", "[2]b.swf", "[3]c.swf"}), items(shown));
  shown.select(1);
  // Removing index 1 turns "[3]c.swf" into "[2]c.swf", and the selection stays at index 1, now on
  // the entry that moved up.
  panel().delOne();
  EXPECT_EQ((std::vector<std::string>{"[1]a.swf", "[2]c.swf"}), items(shown));
  EXPECT_EQ((std::vector<std::string>{"C:\\M\\a.swf", "C:\\M\\c.swf"}), items(paths));
  EXPECT_EQ(1, shown.selected());
  panel().delOne();  // the last entry: the new last is selected
  EXPECT_EQ((std::vector<std::string>{"[1]a.swf"}), items(shown));
  EXPECT_EQ(0, shown.selected());
  // A new entry is numbered by its place in the list after the deletions, so d.swf becomes 2
  // rather than continuing from 3.
  panel().addToPlayList("C:\\M\\d.swf");
  EXPECT_EQ((std::vector<std::string>{"[1]a.swf", "[2]d.swf"}), items(shown));
  shown.select(-1);
  panel().delOne();  // nothing selected: nothing happens
  EXPECT_EQ(2, shown.count());

  // Two entries remain but none is selected, so deleting one is disabled while deleting all stays
  // available.
  panel().preparePlayListMenu(true);
  EXPECT_FALSE(panel().menu("DelOne").enabled());
  EXPECT_TRUE(panel().menu("DelAll").enabled());
  panel().delAll();
  EXPECT_EQ(0, shown.count());
  EXPECT_EQ(0, paths.count());
  panel().preparePlayListMenu(false);
  EXPECT_FALSE(panel().menu("DelAll").enabled());
  EXPECT_FALSE(panel().menu("Mplay").visible());
}

TEST_F(Panel, MouseOnAListSelectsAndShowsPathsOnlyOnceSomethingIsSelected) {
  for (const char* name : {"a.swf", "b.swf", "c.swf"}) panel().addToPlayList("C:\\M\\" + std::string(name));
  ListBox& list = *panel().List[0];
  HWND w = list.handle();
  RECT item;
  // Asking the list box for the row's rectangle keeps the mouse points right whatever the font and
  // row height are.
  SendMessageW(w, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  LPARAM onThird = MAKELPARAM(item.left + 5, item.top + 2);
  // 40 pixels below the last row is empty space, where there is no entry to name.
  LPARAM below = MAKELPARAM(item.left + 5, item.bottom + 40);
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, onThird);
  EXPECT_EQ(-1, list.selected());  // nothing selected yet: the press selects nothing
  list.select(0);
  SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, onThird);
  EXPECT_EQ(2, list.selected());
  // The tooltip takes its text from the path list, since the list itself shows just the numbered
  // name.
  SendMessageW(w, WM_MOUSEMOVE, 0, onThird);
  EXPECT_EQ("C:\\M\\c.swf", list.tooltip());
  SendMessageW(w, WM_MOUSEMOVE, 0, below);
  EXPECT_EQ("", list.tooltip());

  bool shown = false;
  // #32768 is the window class of popup menus. The menu runs its own message loop inside the
  // WM_RBUTTONUP call below, so this watcher must exist first, and it must send Escape or that
  // call would not return.
  uidriver::WhenShown menu(L"#32768", [&](HWND) {
    shown = true;
    EXPECT_TRUE(panel().menu("Mplay").visible());
    EXPECT_TRUE(panel().menu("DelOne").enabled());
    uidriver::inject(VK_ESCAPE);
  });
  SendMessageW(w, WM_RBUTTONUP, 0, onThird);
  // Without this check a menu that did not appear would pass, as the expectations inside the
  // watcher would not have run.
  EXPECT_TRUE(shown);
}

TEST_F(Panel, AddingAFolderTakesItsMoviesDepthFirst) {
  CreateDirectoryW(platform::widen(folder.file("S")).c_str(), nullptr);
  CreateDirectoryW(platform::widen(folder.file(".cache")).c_str(), nullptr);
  movie("a.swf");
  movie("S\\b.swf");
  // This movie sits in a folder whose name starts with a dot. Its absence from the result shows
  // that such folders are passed over.
  movie(".cache\\hidden.swf");
  // Stale search results, with the name in List[4] and the path in List[5], are put in so that the
  // check for an emptied list means something.
  panel().List[4]->addItem("[1]old.swf");
  panel().List[5]->addItem("C:\\old.swf");
  panel().AddFolderMovies(folder.path() + "\\");
  EXPECT_EQ((std::vector<std::string>{"[1]a.swf", "[2]b.swf"}), items(*panel().List[0]));
  EXPECT_EQ(folder.file("S\\b.swf"), panel().List[1]->item(1));
  EXPECT_EQ(0, panel().List[4]->count());  // the search list is emptied
  // The scan is finished when AddFolderMovies returns: the running flag is down and the status
  // display is hidden again without any messages being run.
  EXPECT_FALSE(program->state.SearchRunning);
  EXPECT_FALSE(panel().StatusFrame->visible());
}

TEST_F(Panel, PlayingAnEntryOpensItsPath) {
  std::string a = movie("a.swf");
  panel().addToPlayList(a);
  // The argument is not the row. One entry exists, but with no row selected the call opens
  // nothing; after select(0) the same call plays it.
  panel().playEntry(0);  // nothing selected
  EXPECT_TRUE(play().ShockwaveFlash1.Movie().empty());
  panel().List[0]->select(0);
  // Turned on by hand to show that playing an entry ends frame stepping.
  panel().SpeedTimer->setEnabled(true);
  panel().playEntry(0);
  EXPECT_EQ(a, play().ShockwaveFlash1.Movie());
  EXPECT_FALSE(panel().SpeedTimer->enabled());
}

TEST_F(Panel, TabsShowOneListAtATime) {
  panel().selectList(2);
  EXPECT_FALSE(panel().List[0]->visible());
  // Tab 2 shows List[4], because the lists come in pairs: shown names at an even index and their
  // paths at the next.
  EXPECT_TRUE(panel().List[4]->visible());
  EXPECT_EQ("搜索列表", panel().Label2[1]->caption());
  EXPECT_EQ(kBlack, panel().ListButton[2]->backColor());
  EXPECT_EQ(kWhite, panel().ListButton[0]->backColor());
  panel().menu("ShowFaviritesList").onClick();
  EXPECT_TRUE(panel().List[2]->visible());
  EXPECT_EQ("收藏夹", panel().Label2[1]->caption());
}

TEST_F(Panel, HandOverIsTakenWithinATickAndOnce) {
  std::string path = movie("handed.swf");
  std::string lower = path;
  // The cast matters: a path may hold bytes above 127, and passing a negative char to tolower or
  // toupper is undefined.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string upper = lower;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string ini = program->settingsPath();
  // The path goes in as lower case and is expected back in upper case, so the receiving side must
  // do the conversion itself.
  movie::WriteIni(ini, "OpenFile", "FileName", lower);
  DWORD start = GetTickCount();
  ASSERT_TRUE(pumpUntil([&] { return play().ShockwaveFlash1.Movie() == upper; }, 2000));
  EXPECT_EQ(100, panel().FileTimer->interval());
  EXPECT_LT(GetTickCount() - start, 1000u);  // a tick or two, on a busy machine
  EXPECT_EQ("", movie::ReadIni(ini, "OpenFile", "FileName", "?"));
  EXPECT_EQ(0, panel().List[0]->count());  // a handed-over file is not put on the play list
  EXPECT_EQ(upper, panel().ComboAddr->text());

  movie::WriteIni(ini, "OpenFile", "FileName", "a:b");
  // With no condition the loop runs for the full 300 ms, about three polls. The text "a:b" is
  // neither opened, cleared nor reported, and stays in the file.
  pumpUntil(nullptr, 300);
  EXPECT_EQ("a:b", movie::ReadIni(ini, "OpenFile", "FileName", ""));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Panel, AHandedOverFileThatFailsIsReportedOnce) {
  // The box runs messages while it is up, as a real message box does.
  platform::forms::setMessageBoxAnswerer([this](std::string_view text, std::string_view title,
                                                unsigned style) {
    boxes.push_back({std::string(text), std::string(title), style});
    // The box stays up for 400 ms, about four polls of the hand-over timer. If the entry were
    // still read during that time, further boxes would open on top of this one and the count would
    // exceed 1.
    pumpUntil(nullptr, 400);
    return kOk;
  });
  std::string ini = program->settingsPath();
  movie::WriteIni(ini, "OpenFile", "FileName", folder.file("missing.swf"));
  pumpUntil([&] { return movie::ReadIni(ini, "OpenFile", "FileName", "?").empty(); }, 3000);
  // A little longer, so that a second report has the chance to turn up before the boxes are
  // counted.
  pumpUntil(nullptr, 300);
  EXPECT_EQ(1u, boxes.size());
  EXPECT_EQ("", movie::ReadIni(ini, "OpenFile", "FileName", "?"));
  EXPECT_TRUE(panel().FileTimer->enabled());
}

TEST_F(Panel, CopyingWithoutAMovieOrOntoItselfIsReported) {
  panel().copyTo();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("没有打开的电影，无法另存。", boxes[0].text);

  std::string a = movie("a.swf");
  // copyMovie returns an empty string on success and a non-empty one on failure, so "" is the good
  // result here.
  EXPECT_NE("", copyMovie(a, a));
  EXPECT_NE("", copyMovie(a, folder.file("A.SWF")));  // the same file by another name
  EXPECT_NE("", copyMovie(folder.file("gone.swf"), folder.file("b.swf")));
  // A copy from a missing source must fail without leaving an empty target behind.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(platform::widen(folder.file("b.swf")).c_str()));
  EXPECT_EQ("", copyMovie(a, folder.file("copy.swf")));
  EXPECT_EQ(movie::getFlashHeader(a).FileLength,
            movie::getFlashHeader(folder.file("copy.swf")).FileLength);
}

TEST_F(Panel, CollapsingThePanesMovesAndShrinks) {
  int height = panel().height();
  int listTop = panel().ListFrame->top();
  int paneHeight = panel().PropertiyFrame->height();
  // collapse(0) works as a toggle. Hiding the upper pane moves the list pane up and shortens the
  // panel by the same height; the second call has to restore both exactly, or the layout would
  // drift with use.
  panel().collapse(0);
  EXPECT_FALSE(panel().PropertiyFrame->visible());
  EXPECT_EQ(height - paneHeight, panel().height());
  EXPECT_EQ(listTop - paneHeight, panel().ListFrame->top());
  panel().collapse(0);
  EXPECT_EQ(height, panel().height());
  EXPECT_EQ(listTop, panel().ListFrame->top());
  panel().collapse(1);
  EXPECT_FALSE(panel().ListFrame->visible());
  panel().collapse(1);
  EXPECT_EQ(height, panel().height());
}

TEST_F(Panel, DraggingTheTitleStripMovesThePanelWithTheCursor) {
  Bounds before = panel().bounds();
  RECT strip = panel().FormCaptionLabel->pixelRect();
  POINT at{strip.left + 100, strip.top + 5};
  ClientToScreen(panel().handle(), &at);
  // The drag follows the real cursor, not the coordinates in a message, so the test has to move
  // the cursor itself.
  SetCursorPos(at.x, at.y);
  SendMessageW(panel().handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(strip.left + 100, strip.top + 5));
  EXPECT_TRUE(panel().MoveFormTimer->enabled());
  SetCursorPos(at.x - 40, at.y + 20);
  panel().MoveFormTimer->tick();
  // At 96 dpi a pixel is 15 twips: 40 pixels left is 600 twips off left(), and 20 down adds 300 to
  // top().
  EXPECT_EQ(before.left - 40 * 15, panel().left());
  EXPECT_EQ(before.top + 20 * 15, panel().top());
  SendMessageW(panel().handle(), WM_LBUTTONUP, 0, MAKELPARAM(strip.left + 100, strip.top + 5));
  EXPECT_FALSE(panel().MoveFormTimer->enabled());
  SetCursorPos(at.x + 50, at.y);
  // A tick that arrives after the release must not move the panel, even with the cursor elsewhere.
  panel().MoveFormTimer->tick();
  EXPECT_EQ(before.left - 40 * 15, panel().left());
}

TEST_F(Panel, StartWithAQuotedPathAddsItToThePlayList) {
  // Drops earlier reports, so that the single box counted below belongs to this start.
  boxes.clear();
  std::string file = MainBas::startFile(folder.file("Marlowvane.ini"), "", "\"c:\\movies\\a.swf\"");
  // The entry is added whether or not the file opens, and both lists carry the upper-case form
  // that startFile returned.
  MainBas::showAndOpen(*program, file);
  EXPECT_EQ((std::vector<std::string>{"[1]A.SWF"}), items(*panel().List[0]));
  EXPECT_EQ("C:\\MOVIES\\A.SWF", panel().List[1]->item(0));
  ASSERT_EQ(1u, boxes.size());  // no such file here: reported, still listed
  EXPECT_EQ("找不到文件   \r\nC:\\MOVIES\\A.SWF", boxes[0].text);
}

TEST_F(Panel, AboutBoxClosesOnAClickOffItsLinks) {
  FormAbout& about = program->about();
  about.show();
  ASSERT_TRUE(about.visible());
  EXPECT_EQ("关于Marlowvane", about.caption());
  EXPECT_NE(nullptr, about.Label2.mousePointer());
  // The point (10, 10) is in client pixels and off the links. The click is sent as a full press
  // and release, as a mouse would produce it.
  SendMessageW(about.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageW(about.handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(about.visible());
}

TEST_F(Panel, TrayMenuOffersStopWhilePlaying) {
  play().OpenFlash(movie("a.swf"));
  std::string caption;
  uidriver::WhenShown menu(L"#32768", [&](HWND) {
    // The caption is read while the menu is up. If no menu appeared it would stay empty and the
    // comparison below would fail.
    caption = panel().menu("stopplay").caption();
    uidriver::inject(VK_ESCAPE);
  });
  panel().trayEvent(WM_RBUTTONUP);
  EXPECT_EQ("停止(&S)", caption);
}

// The panel as at 200% display scale: set before the program starts, so that
// the skin is drawn at that scale too.
struct DoubleScale {
  DoubleScale() { setScreenDpi(192); }
  // Sets the scale back to 0, so that later tests do not run at 192 dpi.
  ~DoubleScale() { setScreenDpi(0); }
};
// Bases are built in the order listed and destroyed in reverse. DoubleScale must stay first: the
// scale is then set before the program fixture exists and reset after it is gone.
class PanelAtDoubleScale : private DoubleScale, public ProgramTest {};

TEST_F(PanelAtDoubleScale, KeepsItsTwipsAndTheSkinFillsItsPixels) {
  RECT client;
  GetClientRect(panel().handle(), &client);
  // At 192 dpi a pixel is 7.5 twips, written as times 2 over 15 to stay in whole numbers: 4890
  // gives 652 pixels and 7500 gives 1000. The multiplication must come first, as 2 / 15 alone is
  // 0.
  EXPECT_EQ(4890 * 2 / 15, client.right);
  EXPECT_EQ(7500 * 2 / 15, client.bottom);
  SIZE skin = program->skin().panel.size();
  EXPECT_EQ(client.right, skin.cx);
  EXPECT_EQ(client.bottom, skin.cy);
  RECT knob = panel().ProgressFlagLabel->pixelRect();
  // Equal widths mean the knob's picture fits its label without being stretched.
  EXPECT_EQ(program->skin().knob.size().cx, knob.right - knob.left);
}

TEST_F(PanelAtDoubleScale, DraggingFollowsTheCursorAtSevenAndAHalfTwipsAPixel) {
  Bounds before = panel().bounds();
  RECT strip = panel().FormCaptionLabel->pixelRect();
  LPARAM inStrip = MAKELPARAM(strip.left + 100, strip.top + 5);
  POINT at{strip.left + 100, strip.top + 5};
  ClientToScreen(panel().handle(), &at);
  SetCursorPos(at.x, at.y);
  SendMessageW(panel().handle(), WM_LBUTTONDOWN, MK_LBUTTON, inStrip);
  SetCursorPos(at.x - 40, at.y + 20);
  panel().MoveFormTimer->tick();
  SendMessageW(panel().handle(), WM_LBUTTONUP, 0, inStrip);
  // The same 40 and 20 pixels as in the drag at normal scale now come to 300 and 150 twips, so a
  // fixed 15 twips a pixel would move the panel twice as far as the cursor.
  EXPECT_EQ(before.left - 300, panel().left());
  EXPECT_EQ(before.top + 150, panel().top());
}

}  // namespace
}  // namespace marlowvane::testing
