/*
 * Starts the built player as a separate process and judges it from outside, by its windows, files,
 * settings and registry keys. Each test prepares a folder with a copy of the stub, bare or with a
 * movie appended, then finds the program's windows by class and title and drives them with posted
 * messages. Since the two processes run independently, the tests wait or poll before they compare.
 * The fixture holds the folder and the stub's bytes, and small helpers read window and folder
 * state.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "movie/settings.h"
#include "movie/stub_sizes.h"
#include "platform/forms/form.h"
#include "platform/testing/program_runner.h"
#include "platform/tests/ui_driver.h"
#include "platform/text/wide.h"
#include "stub/tests/test_movies.h"

// The shipped stub from dist/, copied into a folder of the test's and, for
// packaged mode, with a generated movie appended, started as a user would.
namespace {

using platform::testing::RunningProgram;
using platform::widen;

// The temporary folder a started program sees, for as long as it lives.
class TempFolderForChildren {
 public:
  // Changes the environment of the test process itself, which a child copies when it is created,
  // so this object must exist before the program is started. The old values are kept and put back
  // by the destructor.
  explicit TempFolderForChildren(const std::string& folder) {
    CreateDirectoryW(widen(folder).c_str(), nullptr);
    for (const wchar_t* name : {L"TMP", L"TEMP"}) {
      wchar_t old[MAX_PATH] = {};
      GetEnvironmentVariableW(name, old, MAX_PATH);
      saved_.emplace_back(name, old);
      SetEnvironmentVariableW(name, widen(folder).c_str());
    }
  }
  ~TempFolderForChildren() {
    for (const auto& [name, value] : saved_) SetEnvironmentVariableW(name.c_str(), value.c_str());
  }

 private:
  std::vector<std::pair<std::wstring, std::wstring>> saved_;
};

// Lists plain files with their full path and does not descend into folders; a missing folder gives
// an empty list, just as an empty one does.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> out;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(widen(folder + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(folder + "\\" + platform::narrow(fd.cFileName));
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return out;
}

int visibleFormsOf(DWORD processId) {
  // The counter travels through the LPARAM, because a lambda that captures cannot be passed as a
  // Windows callback.
  struct Count {
    DWORD pid;
    int n = 0;
  } c{processId};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* c = reinterpret_cast<Count*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        wchar_t cls[64];
        GetClassNameW(w, cls, 64);
        // Process, visibility and class must all match, since the enumeration covers the top-level
        // windows of other programs as well.
        if (pid == c->pid && IsWindowVisible(w) && lstrcmpW(cls, L"FormWindowClass") == 0) ++c->n;
        // TRUE keeps the enumeration going to the last window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&c));
  return c.n;
}

RECT rectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

class Birchlantern : public ::testing::Test {
 protected:
  void SetUp() override {
    stub = readFile(platform::testing::distPath("Birchlantern.exe"));
    // Packaged mode is recognised by file length alone, so a stub of another size would make the
    // packaged tests meaningless; they stop here instead.
    ASSERT_EQ(stub.size(), kPlayerStubSize) << "dist/Birchlantern.exe is built to its stub size";
  }
  std::string write(const std::string& name, const Bytes& bytes) {
    writeFile(dir.file(name), bytes);
    return dir.file(name);
  }
  // A plain player that will not ask about file types.
  std::string plainStub() {
    // Any stored value other than "0" makes the start skip the registration question, which would
    // otherwise block the program in a message box.
    movie::WriteIni(dir.file("Marlowvane.ini"), "Corvidstage", "RegFileType", "1");
    return write("Birchlantern.exe", stub);
  }
  // Looks among the direct children of the form and returns null when there is no such window yet.
  static HWND flashWindowOf(HWND form) { return FindWindowExW(form, nullptr, L"ATL:1004F668", nullptr); }
  // Right click into the movie, then the exit item by its mnemonic.
  static void exitThroughMenu(RunningProgram& program, HWND form) {
    // Posted rather than sent: a popup menu runs its own message loop, and a sent message would
    // hold the test until the menu closed.
    PostMessageW(flashWindowOf(form), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    HWND menu = program.waitForWindow("#32768", "", 5000);
    ASSERT_NE(menu, nullptr) << "the play menu did not come up";
    // The letter is the mnemonic in the caption of the Exit item, so changing that caption breaks
    // this helper.
    PostMessageW(menu, WM_CHAR, 'x', 0);
  }

  TempFolder dir;
  Bytes stub;
};

TEST_F(Birchlantern, APackagedMoviePlaysCentredWithItsTitleAndLeavesNoTemporaryFile) {
  Bytes movie = makeMovie({.width = 240, .height = 130, .frames = 3});
  std::string exe = write("Show.exe", packaged(stub, movie));
  std::string temp = dir.file("tmp");
  // Declared before the program so that the cut-out movie lands in a folder which holds nothing
  // else.
  TempFolderForChildren tmp(temp);
  RunningProgram program(exe);
  HWND form = program.waitForWindow("FormWindowClass", "");
  ASSERT_NE(form, nullptr);

  EXPECT_EQ(visibleFormsOf(program.processId()), 1);
  RECT r = rectOf(form);
  // The form is the movie plus 4 pixels on each side: 240 + 8 = 248 wide and 130 + 8 = 138 high,
  // the numbers used for centring below.
  EXPECT_EQ(r.right - r.left, 240 + 8);
  EXPECT_EQ(r.bottom - r.top, 130 + 8);
  EXPECT_NEAR(r.left, (GetSystemMetrics(SM_CXSCREEN) - 248) / 2, 1);
  EXPECT_NEAR(r.top, (GetSystemMetrics(SM_CYSCREEN) - 138) / 2, 1);
  RECT flash = rectOf(flashWindowOf(form));
  EXPECT_EQ(flash.left - r.left, 4);
  EXPECT_EQ(flash.right - flash.left, 240);

  std::set<std::wstring> titles;
  // Forty samples with a pause of 7 ms between them; three different titles are enough to show
  // movement without depending on the exact timer pace.
  for (int i = 0; i < 40; ++i, Sleep(7)) titles.insert(uidriver::windowText(form));
  EXPECT_GE(titles.size(), 3u);
  for (std::wstring t : titles) {
    ASSERT_EQ(t.substr(0, 3), L"ＱＺ：");
    // The prefix is three wide characters long. Lowering the case makes all phases of the
    // animation equal, and it works on a copy because elements of a set cannot be changed.
    CharLowerBuffW(t.data(), static_cast<DWORD>(t.size()));
    EXPECT_EQ(t.substr(3), L"birchlantern");
  }

  std::vector<std::string> cutOut = filesIn(temp);
  // While the movie plays, the temporary folder holds just the cut-out file, equal to the appended
  // movie byte for byte.
  ASSERT_EQ(cutOut.size(), 1u);
  EXPECT_EQ(readFile(cutOut[0]), movie);
  // A packaged executable neither reads nor writes the settings file.
  EXPECT_EQ(GetFileAttributesW(widen(dir.file("Marlowvane.ini")).c_str()), INVALID_FILE_ATTRIBUTES);

  exitThroughMenu(program, form);
  EXPECT_EQ(program.waitForExit(), 0);
  // The temporary movie has to be gone once the process has ended, not merely once its window has
  // closed.
  EXPECT_TRUE(filesIn(temp).empty());
}

TEST_F(Birchlantern, ACompressedMovieBehindTheStubShowsTheDamageMessageAndNoWindow) {
  std::string exe = write("Broken.exe", packaged(stub, makeMovie({.compressed = true})));
  RunningProgram program(exe);
  HWND box = program.waitForWindow("#32770", "Corvidstage 1.0 Tarnwick");
  ASSERT_NE(box, nullptr);
  EXPECT_NE(uidriver::dialogTexts(box).find(L"文件已经被破坏！"), std::wstring::npos);
  // Checked with a wait of 0 while the message is still up, so a form shown alongside the message
  // would be caught.
  EXPECT_EQ(program.waitForWindow("FormWindowClass", "", 0), nullptr);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(program.waitForExit(), 0);
}

TEST_F(Birchlantern, WithMarlowvaneRunningTheBareStubHandsItsFileOverAndEnds) {
  // A form of the test process with this caption is enough for the stub to find Marlowvane
  // running.
  platform::forms::Form marlowvane({.caption = "Marlowvane", .at = {0, 0, 3000, 2000}});
  std::string exe = plainStub();
  // The blank and the Chinese characters in the name take the path through quoting, unquoting and
  // the settings file.
  std::string movie = write("天空 1.swf", makeMovie({}));
  RunningProgram program(exe, "\"" + movie + "\"");
  EXPECT_EQ(program.waitForExit(), 0);
  // Nobody empties the slot in this test, so the path can still be read after the stub has ended.
  EXPECT_EQ(movie::ReadIni(dir.file("Marlowvane.ini"), "OpenFile", "FileName", ""), movie);
}

TEST_F(Birchlantern, ASecondStartOfTheSameStubHandsItsFileToTheFirst) {
  std::string exe = plainStub();
  std::string small = write("small.swf", makeMovie({.width = 100, .height = 50}));
  std::string large = write("large.swf", makeMovie({.width = 300, .height = 150}));
  RunningProgram first(exe, small);
  HWND form = first.waitForWindow("FormWindowClass", "");
  ASSERT_NE(form, nullptr);
  // 100 pixels of movie plus the margin of 8.
  EXPECT_EQ(rectOf(form).right - rectOf(form).left, 108);

  RunningProgram second(exe, large);
  EXPECT_EQ(second.waitForExit(), 0);
  // The second process ends as soon as it has written the slot, so the first may not have looked
  // yet; it gets up to 100 times 30 ms, about 3 seconds, to grow to 300 + 8 = 308.
  for (int i = 0; i < 100 && rectOf(form).right - rectOf(form).left != 308; ++i) Sleep(30);
  EXPECT_EQ(rectOf(form).right - rectOf(form).left, 308);
  EXPECT_EQ(rectOf(form).bottom - rectOf(form).top, 158);
  // The default "?" tells an emptied entry from a missing one: the first instance must have
  // cleared the slot.
  EXPECT_EQ(movie::ReadIni(dir.file("Marlowvane.ini"), "OpenFile", "FileName", "?"), "");
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.waitForExit(), 0);
}

TEST_F(Birchlantern, ABareStartAsksAboutFileTypesThenEndsAfterThreeCancelledOpenDialogs) {
  std::string exe = write("Birchlantern.exe", stub);
  RunningProgram program(exe);
  HWND question = program.waitForWindow("#32770", "Marlowvane");
  ASSERT_NE(question, nullptr);
  PostMessageW(question, WM_COMMAND, IDNO, 0);
  // Matches the three attempts of openFromDialog; a change there needs the same change here.
  for (int attempt = 0; attempt < 3; ++attempt) {
    HWND open = program.waitForWindow("#32770", "--==Birchlantern==--       打开...");
    ASSERT_NE(open, nullptr) << "attempt " << attempt;
    PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
    // Waits until this dialog is destroyed, since the next search goes by class and title and
    // could find the old one again.
    for (int i = 0; i < 200 && IsWindow(open); ++i) Sleep(10);
  }
  EXPECT_EQ(program.waitForExit(), 0);
  // No stores nothing, so the next plain start asks again.
  EXPECT_EQ(movie::ReadIni(dir.file("Marlowvane.ini"), "Corvidstage", "RegFileType", "absent"), "absent");
}

TEST_F(Birchlantern, RegistrationOnYesWritesTheFileTypesForThisCopy) {
  // The blank in the name shows that the registered command puts the program's path in quotes.
  std::string exe = write("My Player.exe", stub);
  std::string movie = write("m.swf", makeMovie({}));
  RunningProgram program(exe, movie);
  HWND question = program.waitForWindow("#32770", "Marlowvane");
  ASSERT_NE(question, nullptr);
  EXPECT_NE(uidriver::dialogTexts(question).find(L"是否将Marlowvane注册为*.swf;*.spl文件的默认打开程序?"),
            std::wstring::npos);
  PostMessageW(question, WM_COMMAND, IDYES, 0);
  HWND form = program.waitForWindow("FormWindowClass", "");
  ASSERT_NE(form, nullptr);

  // Reads the default value of a key under the user's classes. A failed read gives a text of its
  // own, so it cannot pass for an empty value.
  auto value = [](const std::string& key) {
    wchar_t buf[1024] = {};
    DWORD size = sizeof buf;
    LSTATUS rc = RegGetValueW(HKEY_CURRENT_USER, widen("Software\\Classes\\" + key).c_str(), nullptr,
                              RRF_RT_REG_SZ, nullptr, buf, &size);
    return rc == ERROR_SUCCESS ? platform::narrow(buf) : "<missing>";
  };
  const std::string id = "ShockwaveFlash.ShockwaveFlash";
  EXPECT_EQ(value(".SWF"), id);
  EXPECT_EQ(value(".SPL"), id);
  EXPECT_EQ(value(".QZF"), id);
  EXPECT_EQ(value(id), id);
  EXPECT_EQ(value(id + "\\DefaultIcon"), dir.file("ico\\swf.ico"));
  EXPECT_EQ(value(id + "\\Shell\\Open\\Command"), "\"" + exe + "\" %1");
  EXPECT_EQ(value(id + "\\Shell\\用Marlowvane播放(&P)...\\Command"),
            "\"" + dir.file("Marlowvane.exe") + "\" %1");
  EXPECT_EQ(movie::ReadIni(dir.file("Marlowvane.ini"), "Corvidstage", "RegFileType", ""), "1");

  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.waitForExit(), 0);
  // The started program writes to the user's real class keys, not to a test key, so the four
  // top-level keys are removed again here.
  for (const char* key : {"ShockwaveFlash.ShockwaveFlash", ".SWF", ".SPL", ".QZF"})
    RegDeleteTreeW(HKEY_CURRENT_USER, widen(std::string("Software\\Classes\\") + key).c_str());
}

// The registered icon file as the release folder holds it: Windows takes it
// at each size it carries.
TEST(ShippedIcon, LoadsAtEverySizeItCarries) {
  std::wstring ico = widen(platform::testing::distPath("ico\\swf.ico"));
  for (int size : {16, 32, 48}) {
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, ico.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    // Hands over two new bitmaps that belong to the caller, which is why both are deleted beside
    // the icon.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, size);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

}  // namespace
