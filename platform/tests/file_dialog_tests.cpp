#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <memory>
#include <vector>

#include "platform/dialogs/file_dialog.h"
#include "platform/forms/form.h"
#include "platform/text/wide.h"
#include "ui_driver.h"

using namespace platform;
using Paths = std::vector<std::string>;

TEST(TakeToken, SplitsAtTheFirstSeparatorOnly) {
  struct Case {
    std::string text, separator, token, rest;
  } cases[] = {
      {"D:\\M|a.swf|b.swf", "|", "D:\\M", "a.swf|b.swf"},
      {"a.swf", "|", "", "a.swf"},  // absent: nothing taken, text unchanged
      {"|x", "|", "", "x"},
      {"名字=路径=更多", "=", "名字", "路径=更多"},
      {"a::b", "::", "a", "b"},
      {std::string("a\0b", 3), std::string("\0", 1), "a", "b"},
  };
  for (Case c : cases) {
    std::string text = c.text;
    EXPECT_EQ(FileDialog::TakeToken(text, c.separator), c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(SplitSelection, OneFileOrAFolderWithNames) {
  using namespace std::string_literals;
  struct Case {
    std::wstring buffer;
    Paths paths;
  } cases[] = {
      {L"C:\\M\\a.swf\0\0"s, {"C:\\M\\a.swf"}},
      {L"D:\\M\0a.swf\0b.swf\0\0"s, {"D:\\M\\a.swf", "D:\\M\\b.swf"}},
      {L"C:\\\0a.swf\0b.swf\0\0"s, {"C:\\a.swf", "C:\\b.swf"}},  // a drive root: one backslash
      {L"D:\\影片\0x\0天空.swf\0\0"s, {"D:\\影片\\x", "D:\\影片\\天空.swf"}},  // short names are kept
      {L"\0\0"s, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FileDialog::SplitSelection(c.buffer), c.paths);
}

// Real dialogs on a folder with Chinese names, answered as a user would type.
class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    folder_ = narrow(tmp) + "影片测试";
    CreateDirectoryW(widen(folder_).c_str(), nullptr);
    for (const char* name : {"a.swf", "b.swf", "天空.swf"}) {
      HANDLE h = CreateFileW(widen(folder_ + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                             CREATE_ALWAYS, 0, nullptr);
      CloseHandle(h);
    }
    SetCurrentDirectoryW(widen(folder_).c_str());
  }

  // Types `name` into the dialog's file-name box and presses its OK button.
  static void answer(HWND dialog, const wchar_t* name) {
    HWND box = GetDlgItem(dialog, 0x47c);  // the file-name combo box
    if (!box) box = GetDlgItem(dialog, 0x480);  // or edit box
    SetWindowTextW(box, name);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  }

  std::string folder_;
};

TEST_F(FileDialogs, OpenMultiReturnsOneOrSeveralFiles) {
  struct Case {
    const wchar_t* typed;
    Paths names;
  } cases[] = {{L"a.swf", {"a.swf"}},
               {L"\"a.swf\" \"天空.swf\"", {"a.swf", "天空.swf"}}};
  for (const Case& c : cases) {
    std::wstring title;
    uidriver::WhenShown user(L"#32770", [&](HWND d) {
      title = uidriver::windowText(d);
      answer(d, c.typed);
    });
    Paths got = FileDialog::ShowOpenMulti(nullptr, "Flash Movie", "*.swf;*.spl;*.qzf", "选择文件...");
    Paths expected;
    for (const std::string& n : c.names) expected.push_back(folder_ + "\\" + n);
    EXPECT_EQ(got, expected) << narrow(c.typed);
    EXPECT_EQ(title, L"选择文件...");
  }
}

// Windows looks for a typed name without extension with the default
// extension appended; Wine's dialog reports such a name as missing before it
// appends anything, so only the plain cases are checked here.
TEST_F(FileDialogs, OpenReturnsTheChosenFileAndCancelGivesNothing) {
  {
    uidriver::WhenShown user(L"#32770", [](HWND d) { answer(d, L"天空.swf"); });
    EXPECT_EQ(FileDialog::ShowOpen(nullptr, "Flash Movie", "*.swf;*.spl", "打开...", ""),
              folder_ + "\\天空.swf");
  }
  uidriver::WhenShown user(L"#32770", [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(FileDialog::ShowOpen(nullptr, "Flash Movie", "*.swf;*.spl", "打开...", ""), "");
  EXPECT_TRUE(user.done());
}

// Saving over an existing file asks first; the file name given by the
// caller is in the box when the dialog opens.
TEST_F(FileDialogs, SaveOverAnExistingFileAsksFirst) {
  std::wstring shownName;
  HWND fileDialog = nullptr;
  std::unique_ptr<uidriver::WhenShown> confirm;
  bool asked = false;
  uidriver::WhenShown user(L"#32770", [&](HWND d) {
    fileDialog = d;
    HWND box = GetDlgItem(d, 0x47c) ? GetDlgItem(d, 0x47c) : GetDlgItem(d, 0x480);
    shownName = uidriver::windowText(box);
    confirm = std::make_unique<uidriver::WhenShown>(L"#32770", [&](HWND prompt) {
      asked = true;
      PostMessageW(prompt, WM_COMMAND, IDYES, 0);
    }, d);
    answer(d, L"a.swf");
  });
  std::string got = FileDialog::ShowSave(nullptr, "Flash Movie", "*.swf", "保存文件...", "swf",
                                         folder_ + "\\天空.swf");
  EXPECT_EQ(shownName.substr(shownName.size() - 6), L"天空.swf");
  EXPECT_TRUE(asked);
  EXPECT_EQ(got, folder_ + "\\a.swf");
}

TEST(BrowseFolder, CancelGivesEmptyAndAChoiceGivesThePath) {
  {
    uidriver::WhenShown user(L"#32770", [](HWND d) { PostMessageW(d, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(FileDialog::BrowseFolder(nullptr, "添加目录(包含子目录)"), "");
    EXPECT_TRUE(user.done());
  }
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring chosen = std::wstring(tmp) + L"影片测试";
  CreateDirectoryW(chosen.c_str(), nullptr);
  std::wstring texts;
  uidriver::WhenShown user(L"#32770", [&](HWND d) {
    texts = uidriver::dialogTexts(d);
    SendMessageW(d, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(chosen.c_str()));
    PostMessageW(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(FileDialog::BrowseFolder(nullptr, "添加目录(包含子目录)"), narrow(chosen));
  EXPECT_NE(texts.find(L"添加目录(包含子目录)"), std::wstring::npos);
}
