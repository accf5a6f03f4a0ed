/*
 * Runs the whole program inside the test process, with real forms and dialogs, and looks directly
 * into its state. A test writes an own file of chosen length, builds a Program on it and calls
 * startUp, then triggers menu entries through their click handlers and pumps messages so that
 * timers can work. Message boxes never wait for a user: the fixture answers them and records their
 * text. Form sizes are in twips, 15 to the pixel, and are compared with a tolerance of one pixel.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <commdlg.h>

#include <memory>

#include "movie/note.h"
#include "movie/settings.h"
#include "movie/stub_sizes.h"
#include "platform/forms/message_box.h"
#include "platform/tests/ui_driver.h"
#include "platform/text/wide.h"
#include "stub/program.h"
#include "stub/startup.h"
#include "stub/tests/test_movies.h"

using namespace birchlantern;
namespace forms = platform::forms;

namespace {

struct Box {
  std::string text, title;
};

// A program started in a folder of the test's: its own file, its settings,
// its argument. Message boxes are answered and recorded.
class StubWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The function refers to this fixture, so TearDown has to remove it before the fixture is
    // gone. The program is destroyed before that, so a box raised while it closes would still be
    // answered.
    forms::setMessageBoxAnswerer([this](std::string_view text, std::string_view title, unsigned) {
      boxes.push_back({std::string(text), std::string(title)});
      return answer;
    });
  }
  void TearDown() override {
    program.reset();
    forms::setMessageBoxAnswerer(nullptr);
  }

  // Starts on an own file made of `ownBytes`, with `argument`.
  bool start(const Bytes& ownBytes, const std::string& argument = "") {
    writeFile(dir.file("Birchlantern.exe"), ownBytes);
    // The new Program is built before an old one in the same pointer is destroyed, so a test that
    // starts more than once resets the pointer in between.
    program = std::make_unique<Program>(
        StartContext{dir.file("Birchlantern.exe"), dir.path(), argument});
    return startUp(*program);
  }
  std::string saveMovie(const MovieSpec& spec, const std::string& name) {
    writeFile(dir.file(name), makeMovie(spec));
    return dir.file(name);
  }
  // Lets posted messages and timers run, which without a message loop in the test would wait for
  // ever.
  void settle() { uidriver::pump(80); }

  static forms::Bounds centred(int widthTwips, int heightTwips) {
    // Screen sizes come in pixels and are turned into twips, so a screen 1920 pixels wide counts
    // as 28800.
    int sw = GetSystemMetrics(SM_CXSCREEN) * 15, sh = GetSystemMetrics(SM_CYSCREEN) * 15;
    return {(sw - widthTwips) / 2, (sh - heightTwips) / 2, widthTwips, heightTwips};
  }
  static void expectBounds(forms::Bounds got, forms::Bounds want) {
    // The toolkit places in whole pixels.
    EXPECT_NEAR(got.left, want.left, 15);
    EXPECT_NEAR(got.top, want.top, 15);
    EXPECT_NEAR(got.width, want.width, 15);
    EXPECT_NEAR(got.height, want.height, 15);
  }

  TempFolder dir;
  std::unique_ptr<Program> program;
  std::vector<Box> boxes;
  // With No as the default answer, the registration question never leads to registry writes in
  // these tests.
  forms::Answer answer = forms::kNo;
};

// Types a full path into the file dialog that is showing and presses OK.
void answerFileDialog(HWND dialog, const std::string& path) {
  HWND box = GetDlgItem(dialog, 0x47c);
  // The file name box has one of two control ids; the second is tried when the dialog has no
  // control with the first.
  if (!box) box = GetDlgItem(dialog, 0x480);
  SetWindowTextW(box, platform::widen(path).c_str());
  // Posted, so that the calling handler can return before the dialog acts on the button and
  // closes.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

}  // namespace

TEST_F(StubWindows, PackagedStartPlaysTheCutOutMovieCentredAndCreateSwfRestoresItsBytes) {
  Bytes movieBytes = makeMovie({.width = 240, .height = 120, .frames = 5, .rate = 20});
  ASSERT_TRUE(start(packaged(zeroStub(kPlayerStubSize), movieBytes)));
  settle();
  ProgramState& s = program->state;
  Form1& f1 = program->form1;
  Form2& f2 = program->form2;
  EXPECT_TRUE(s.IsPackaged);
  // After a packaged start this path no longer names the own file but the temporary copy of the
  // movie.
  EXPECT_NE(s.PackedMoviePath, dir.file("Birchlantern.exe"));
  EXPECT_EQ(readFile(s.PackedMoviePath), movieBytes);
  EXPECT_EQ(f1.ShockwaveFlash1.Movie(), s.PackedMoviePath);
  EXPECT_TRUE(f1.visible());
  // The form is the movie plus 60 twips, or 4 pixels, on each side: 240 * 15 + 120 = 3720 wide and
  // 120 * 15 + 120 = 1920 high.
  expectBounds(f1.bounds(), centred(240 * 15 + 120, 120 * 15 + 120));
  expectBounds(f1.ShockwaveFlash1.bounds(), {60, 60, 240 * 15, 120 * 15});
  EXPECT_TRUE(s.MenuHooked);
  EXPECT_FALSE(f1.OpenFileTimer.enabled());
  // Packaged mode never asks about file types and leaves the settings alone.
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(GetFileAttributesW(platform::widen(dir.file("Marlowvane.ini")).c_str()),
            INVALID_FILE_ATTRIBUTES);

  // Gives the progress timer time to fire; the entries checked next are filled from the running
  // movie.
  uidriver::pump(300);
  f2.updatePlayMenu();
  // The progress timer writes the current frame into the menu.
  EXPECT_EQ(f2.menu("jd").caption().rfind("进度：", 0), 0u);
  EXPECT_NE(f2.menu("jd").caption().find('%'), std::string::npos);
  EXPECT_EQ(f2.menu("played").caption().rfind("完成:", 0), 0u);
  EXPECT_NE(f2.menu("played").caption().find("播放到第:"), std::string::npos);
  EXPECT_EQ(f2.menu("total").caption(), "共：5帧");
  EXPECT_EQ(f2.menu("speed").caption(), "速度:20帧/秒");
  EXPECT_TRUE(f2.menu("CreateSwf").visible());
  EXPECT_TRUE(f2.menu("Ctrl").visible());
  // With five frames the control submenu is visible and has its own drag switch, so the one at the
  // top level is hidden.
  EXPECT_FALSE(f2.menu("MEnabelMove1").visible());
  EXPECT_FALSE(f2.menu("ReturnPlay").visible());
  EXPECT_EQ(f2.menu("ReturnPlay").caption(), "播放原来的文件(&R)");
  EXPECT_FALSE(f2.menu("Corvidstage").enabled());  // no Marlowvane.exe beside it
  // One byte is enough, because the menu entry depends on the file being there and not on what it
  // contains.
  writeFile(dir.file("Marlowvane.exe"), {0});
  f2.updatePlayMenu();
  EXPECT_TRUE(f2.menu("Corvidstage").enabled());

  std::string restored = dir.file("还原.swf");
  std::wstring startFolder;
  {
    // Set up before the click, since the save dialog is modal and onClick does not return until it
    // has closed.
    uidriver::WhenShown save(L"#32770", [&](HWND d) {
      wchar_t folder[MAX_PATH] = {};
      // The dialog belongs to this process, so it can write the folder straight into a local
      // buffer. It has to be asked while it is open, before the answer closes it.
      SendMessageW(d, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
      startFolder = folder;
      answerFileDialog(d, restored);
    });
    f2.menu("CreateSwf").onClick();
  }
  EXPECT_EQ(platform::narrow(startFolder), dir.path());  // the program folder
  // The saved copy must equal the movie that was appended to the stub, byte for byte.
  EXPECT_EQ(readFile(restored), movieBytes);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\n已经成功还原出Flash Movie！\r\n" + restored + "\r\n");
  EXPECT_EQ(boxes[0].title, "Corvidstage 1.0 Tarnwick");

  // A copy that cannot be made is told as a failure, never as a success.
  boxes.clear();
  // The folder in this path does not exist, so the copy cannot succeed.
  std::string nowhere = dir.file("没有这个目录\\x.swf");
  {
    uidriver::WhenShown save(L"#32770", [&](HWND d) { answerFileDialog(d, nowhere); });
    f2.menu("CreateSwf").onClick();
  }
  // Some dialogs reject the missing folder themselves. Then the copy is never tried and no message
  // appears, so there is nothing left to check.
  if (boxes.empty()) GTEST_SKIP() << "the dialog itself refused the missing folder";
  EXPECT_EQ(boxes.back().text.find("已经成功"), std::string::npos);
  // The message has to name the target, so that the user knows which file was not written.
  EXPECT_NE(boxes.back().text.find(nowhere), std::string::npos);
  EXPECT_EQ(GetFileAttributesW(platform::widen(nowhere).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StubWindows, OpeningAnotherMovieDeletesTheTemporaryOneAndReturnPlayCutsAFreshOne) {
  Bytes movieBytes = makeMovie({.width = 160, .height = 90});
  ASSERT_TRUE(start(packaged(zeroStub(kPlayerStubSize), movieBytes)));
  ProgramState& s = program->state;
  // Remembered now, because opening another movie and ReturnPlay both change what the state holds.
  std::string firstTemp = s.PackedMoviePath;
  std::string other = saveMovie({.width = 300, .height = 150, .frames = 1}, "other.swf");
  {
    uidriver::WhenShown open(L"#32770", [&](HWND d) { answerFileDialog(d, other); });
    program->form2.menu("Open").onClick();
  }
  // Opening a movie from disk ends packaged mode, although the own file still carries one;
  // ReturnPlay depends on that.
  EXPECT_FALSE(s.IsPackaged);
  EXPECT_EQ(program->form1.ShockwaveFlash1.Movie(), other);
  EXPECT_EQ(GetFileAttributesW(platform::widen(firstTemp).c_str()), INVALID_FILE_ATTRIBUTES);
  // 300 * 15 + 120 = 4620 wide and 150 * 15 + 120 = 2370 high: the window takes the size of the
  // new movie.
  expectBounds(program->form1.bounds(), centred(300 * 15 + 120, 150 * 15 + 120));
  Form2& f2 = program->form2;
  f2.updatePlayMenu();
  EXPECT_FALSE(f2.menu("CreateSwf").visible());
  EXPECT_TRUE(f2.menu("ReturnPlay").visible());
  // A one-frame movie: the drag switch at the top level, no control submenu.
  EXPECT_TRUE(f2.menu("MEnabelMove1").visible());
  EXPECT_FALSE(f2.menu("Ctrl").visible());

  // Runs the start-up sequence again on the same Program, which finds the appended movie by the
  // own file's length and cuts it out once more.
  f2.menu("ReturnPlay").onClick();
  EXPECT_TRUE(s.IsPackaged);
  EXPECT_FALSE(f2.menu("ReturnPlay").visible());
  // The second cut gets a file name of its own instead of reusing the deleted one.
  EXPECT_NE(s.PackedMoviePath, firstTemp);
  EXPECT_EQ(readFile(s.PackedMoviePath), movieBytes);
  expectBounds(program->form1.bounds(), centred(160 * 15 + 120, 90 * 15 + 120));
  // This movie is still the current one when the test ends, so its temporary file is removed by
  // hand.
  DeleteFileW(platform::widen(s.PackedMoviePath).c_str());
}

TEST_F(StubWindows, ACompressedMovieBehindTheStubGetsTheDamageMessage) {
  // False tells the caller to end the program, and no form may have been shown by then.
  EXPECT_FALSE(start(packaged(zeroStub(kPlayerStubSize), makeMovie({.compressed = true}))));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "\r\n        文件已经被破坏！    \r\n");
  EXPECT_EQ(boxes[0].title, "Corvidstage 1.0 Tarnwick");
  EXPECT_FALSE(program->form1.visible());
}

TEST_F(StubWindows, PlainPlayerAsksAboutFileTypesAndTakesHandedOverFiles) {
  std::string first = saveMovie({.width = 100, .height = 80}, "first.swf");
  // 30 bytes of slack still count as the bare stub.
  ASSERT_TRUE(start(zeroStub(kPlayerStubSize + 30), "\"" + first + "\""));
  ProgramState& s = program->state;
  EXPECT_FALSE(s.IsPackaged);
  EXPECT_EQ(program->form1.ShockwaveFlash1.Movie(), first);
  // Just one box, the registration question: opening a valid movie raises no message.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "是否将Marlowvane注册为*.swf;*.spl文件的默认打开程序?");
  EXPECT_EQ(boxes[0].title, "Marlowvane");
  // The about box was built during the start, out of sight, for this movie.
  ASSERT_EQ(program->form2.lettering().size(), 90u);
  EXPECT_EQ(program->form2.lettering()[60]->caption(), "Flash作者：" + s.CurrentNote.Author);
  EXPECT_FALSE(program->form2.visible());
  // No stores nothing: the question comes again.
  EXPECT_EQ(movie::ReadIni(s.settingsFile(), "Corvidstage", "RegFileType", "absent"), "absent");
  program->form2.updatePlayMenu();
  EXPECT_FALSE(program->form2.menu("CreateSwf").visible());
  EXPECT_FALSE(program->form2.menu("ReturnPlay").enabled());

  std::string second = saveMovie({.width = 320, .height = 200}, "second.swf");
  // Writes the slot as a second instance would; the running program finds it through its timer
  // while messages are pumped.
  movie::WriteIni(s.settingsFile(), "OpenFile", "FileName", second);
  uidriver::pump(300);
  // The default "?" would appear if the entry were missing, so an empty text proves that it was
  // cleared and kept.
  EXPECT_EQ(movie::ReadIni(s.settingsFile(), "OpenFile", "FileName", "?"), "");
  expectBounds(program->form1.bounds(), centred(320 * 15 + 120, 200 * 15 + 120));
}

TEST_F(StubWindows, BadArgumentsAreReportedAndLeaveTheEmptyWindow) {
  // Stored in advance so that the registration question does not add a second box to the one under
  // test.
  movie::WriteIni(dir.file("Marlowvane.ini"), "Corvidstage", "RegFileType", "1");
  writeFile(dir.file("not.swf"), bytesOf("GIF89a, not a movie at all"));
  struct Case {
    std::string argument, text;
  } cases[] = {
      {dir.file("missing.swf"), "\r\n\r\n       找不到文件      \r\nmissing.swf\r\n"},
      {dir.file("not.swf"), "\r\n\r\n       文件不是Flash Movie 格式！      \r\n\r\n"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    // The start succeeds although the file does not play, because the empty window remains usable
    // through its menu.
    ASSERT_TRUE(start(zeroStub(kPlayerStubSize), c.argument));
    ASSERT_EQ(boxes.size(), 1u) << c.argument;
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].title, "Tarnwick");
    EXPECT_TRUE(program->form1.visible());
    // The size of the form without a movie, 249 by 117 pixels.
    expectBounds(program->form1.bounds(), centred(3735, 1755));
    // Closes this program before the next case builds its own.
    program.reset();
  }
}

TEST_F(StubWindows, ZoomFullScreenAndWheelFollowTheMenuRules) {
  movie::WriteIni(dir.file("Marlowvane.ini"), "Corvidstage", "RegFileType", "1");
  ASSERT_TRUE(start(zeroStub(kPlayerStubSize), saveMovie({.width = 200, .height = 100}, "m.swf")));
  Form1& f1 = program->form1;
  Form2& f2 = program->form2;
  ProgramState& s = program->state;
  // Enabled states and check marks are worked out here and not at each click, so the test calls it
  // before reading them.
  f2.updatePlayMenu();
  EXPECT_FALSE(f2.menu("ZoomOut").enabled());
  // Seven steps reach the highest level. ZoomIn is then disabled, while ZoomOut, disabled at level
  // 0, becomes available.
  for (int i = 0; i < 7; ++i) f2.menu("ZoomIn").onClick();
  f2.updatePlayMenu();
  EXPECT_EQ(s.ZoomLevel, 7);
  EXPECT_FALSE(f2.menu("ZoomIn").enabled());
  EXPECT_TRUE(f2.menu("ZoomOut").enabled());
  f2.menu("ShowAll").onClick();
  EXPECT_EQ(s.ZoomLevel, 0);

  int sw = GetSystemMetrics(SM_CXSCREEN) * 15, sh = GetSystemMetrics(SM_CYSCREEN) * 15;
  f2.menu("FullScreen").onClick();
  f2.updatePlayMenu();
  EXPECT_TRUE(s.IsFullScreen);
  EXPECT_EQ(f2.menu("FullScreen").caption(), "返回(&R)");
  EXPECT_TRUE(f2.menu("FullScreen").checked());
  expectBounds(f1.bounds(), {0, 0, sw, sh});
  // In full screen the movie leaves 150 twips, or 10 pixels, of the screen free in each direction.
  EXPECT_NEAR(f1.ShockwaveFlash1.width(), sw - 150, 15);
  EXPECT_NEAR(f1.ShockwaveFlash1.height(), sh - 150, 15);
  f2.menu("FullScreen").onClick();
  EXPECT_FALSE(s.IsFullScreen);
  // Coming back from full screen leaves a margin of 150 twips, not the 120 of a fresh start: 200 *
  // 15 + 150 = 3150 wide.
  expectBounds(f1.bounds(), centred(200 * 15 + 150, 100 * 15 + 150));
  EXPECT_NEAR(f1.ShockwaveFlash1.width(), 200 * 15, 15);
  EXPECT_NEAR(f1.ShockwaveFlash1.height(), 100 * 15, 15);

  // The wheel reaches the hooked Flash window: toward the user grows the window.
  ASSERT_TRUE(s.MenuHooked);
  int before = f1.width();
  // The wheel movement is a signed value in the high word. The cast to WORD turns -120 into 65416,
  // which reads as -120 again when taken as a signed 16-bit number. Being sent and not posted, the
  // message is finished when the sizes are read.
  SendMessageW(f1.hook.window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  // One wheel step changes the width by 500 twips, which is 33 and a third pixels and therefore
  // needs the tolerance.
  EXPECT_NEAR(f1.width(), before + 500, 15);
  EXPECT_NEAR(f1.ShockwaveFlash1.width(), f1.width() - 120, 15);
  // One step the other way has to bring back the earlier width.
  SendMessageW(f1.hook.window(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_NEAR(f1.width(), before, 15);

  // The three quality entries exclude one another: FF3 starts out checked in the table and loses
  // its mark when FF1 is chosen.
  f2.menu("FF1").onClick();
  EXPECT_TRUE(f2.menu("FF1").checked());
  EXPECT_FALSE(f2.menu("FF3").checked());
  // The two drag entries show one switch in two places, so a click on either must change the mark
  // of both.
  f2.menu("MEnabelMove").onClick();
  EXPECT_FALSE(f2.menu("MEnabelMove1").checked());
}

TEST_F(StubWindows, TheAboutBoxCarriesTheAuthorOfThePackagedMovie) {
  std::string source = saveMovie({}, "noted.swf");
  std::string name = "有名字";
  ASSERT_TRUE(movie::writeNote(source, "作者甲", "公司乙", "说明", "1.0", name));
  // The file is read after the note was written, so the packaged copy carries the note with it.
  ASSERT_TRUE(start(packaged(zeroStub(kPlayerStubSize), readFile(source))));
  const auto& labels = program->form2.lettering();
  // The layers start at index 0, 30, 60 and 75; the indices used below depend on these sizes.
  ASSERT_EQ(labels.size(), 30u + 30u + 15u + 15u);
  EXPECT_EQ(labels[0]->caption(), labels[29]->caption());
  EXPECT_EQ(labels[30]->caption(), "ＢirchＬantern Ver 1.0");
  EXPECT_EQ(labels[60]->caption(), "Flash作者：作者甲");
  // Each label of a layer a step further right and down than the one before.
  EXPECT_EQ(labels[31]->left() - labels[30]->left(), 7);
  EXPECT_EQ(labels[61]->top() - labels[60]->top(), 14);
  // Layer 3 is centred in the box.
  int box = program->form2.width();
  // The first label of the layer stands 7 to the right of the centred position.
  EXPECT_NEAR(labels[60]->left(), (box - labels[60]->width()) / 2 + 7, 1);
  EXPECT_EQ(program->state.CurrentNote.Author, "作者甲");
  EXPECT_EQ(program->state.CurrentNote.Company, "公司乙");

  // The About command shows the finished box; a click on it hides it.
  Form2& f2 = program->form2;
  f2.menu("About").onClick();
  ASSERT_TRUE(f2.visible());
  SendMessageW(f2.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  EXPECT_FALSE(f2.visible());
  f2.menu("About").onClick();
  // Showing the box again must reuse its labels; building them anew would double the count.
  EXPECT_EQ(f2.lettering().size(), labels.size());  // built once per run
  DeleteFileW(platform::widen(program->state.PackedMoviePath).c_str());
}
