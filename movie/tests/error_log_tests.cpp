/*
 * Checks the error log by writing entries into temporary folders and reading the raw bytes or the
 * parsed entries back. The dated tests first fix the user's short date format, because the date
 * that opens an entry follows it, and they take the expected message text from Windows itself. The
 * others cover the numbers given to Win32 codes, logs that cannot be written and the log's place
 * beside the program.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "movie/error_log.h"
#include "movie/tests/temp_folder.h"
#include "platform/text/wide.h"

using namespace movie;

namespace {

// Runs with the user's short date format set to year-month-day, and puts the
// old one back afterwards: the Wine prefix is shared by all tests.
class YearMonthDay : public testing::Test {
 protected:
  // Saves the old format before changing it. A failed change ends the test here, since the entries
  // would then carry dates in another form.
  void SetUp() override {
    wchar_t buffer[80];
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 80);
    saved = buffer;
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, L"yyyy-M-d"));
  }
  void TearDown() override { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, saved.c_str()); }

  std::wstring saved;
  TempFolder folder;
  ErrorLog log = ErrorLog::inFolder(folder.path());
};

// Trims the line break and spaces that end a system message, since the log adds its own CRLF. If
// Windows has no text for the code, n is 0 and the result is empty.
std::string systemText(DWORD code) {
  wchar_t buffer[512];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                           0, buffer, 512, nullptr);
  std::wstring s(buffer, n);
  while (!s.empty() && (s.back() == L'\r' || s.back() == L'\n' || s.back() == L' ')) s.pop_back();
  return platform::narrow(s);
}

TEST_F(YearMonthDay, EntryIsTwoLinesInTheAnsiCodePage) {
  SYSTEMTIME when{};
  when.wYear = 2002;
  when.wMonth = 3;
  when.wDay = 15;
  WriteErrorLog(log, "getNote()", errorFromWin32(ERROR_FILE_NOT_FOUND), when);

  std::string text = systemText(ERROR_FILE_NOT_FOUND);
  ASSERT_FALSE(text.empty());
  // Nothing separates the number from the message: after the tab come 53 for file not found, then
  // the text.
  std::string expected = "2002-3-15getNote() 发生错误： \r\n\t53" + text + "\r\n";
  Bytes written = readFile(log.path);
  EXPECT_EQ(std::string(written.begin(), written.end()), platform::toAnsi(expected));
}

TEST_F(YearMonthDay, EntriesAreDatedTodayAndOnlyAppended) {
  SYSTEMTIME before, after;
  GetLocalTime(&before);
  WriteErrorLog(log, "writeNote()", {});
  WriteErrorLog(log, "Swf2Exe()", errorFromWin32(ERROR_DISK_FULL));
  GetLocalTime(&after);

  auto dated = [](const SYSTEMTIME& t) {
    return std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + "-" + std::to_string(t.wDay);
  };
  auto entries = logEntries(log.path);
  ASSERT_EQ(entries.size(), 2u);
  // Midnight may pass between the two GetLocalTime calls, so either date is accepted.
  EXPECT_TRUE(entries[0].first == dated(before) + "writeNote() 发生错误： " ||
              entries[0].first == dated(after) + "writeNote() 发生错误： ")
      << entries[0].first;
  EXPECT_EQ(entries[0].second, "\t0");
  EXPECT_EQ(entries[1].second, "\t61" + systemText(ERROR_DISK_FULL));
}

struct NumberCase {
  DWORD win32;
  std::int32_t number;
};

TEST(ErrorNumbers, FollowTheNumbersOurLogsHaveAlwaysUsed) {
  const NumberCase cases[] = {
      {ERROR_FILE_NOT_FOUND, 53}, {ERROR_PATH_NOT_FOUND, 76}, {ERROR_ACCESS_DENIED, 75},
      {ERROR_SHARING_VIOLATION, 70}, {ERROR_LOCK_VIOLATION, 70}, {ERROR_DISK_FULL, 61},
      {ERROR_INVALID_NAME, 52}, {ERROR_NOT_ENOUGH_MEMORY, 7}, {ERROR_CRC, 57},
  };
  for (const NumberCase& c : cases) {
    ErrorState e = errorFromWin32(c.win32);
    EXPECT_EQ(e.number, c.number) << c.win32;
    EXPECT_EQ(e.description, systemText(c.win32)) << c.win32;
    EXPECT_EQ(e.description.find('\n'), std::string::npos);
  }
}

// Tries a folder that occupies the log's name, a missing folder and no log at all; none of the
// calls may create anything.
TEST(ErrorLog, LogThatCannotBeWrittenIsLeftAlone) {
  TempFolder folder;
  CreateDirectoryW(platform::widen(folder.file("Marlowvane.log")).c_str(), nullptr);
  WriteErrorLog(ErrorLog::inFolder(folder.path()), "getNote()", errorFromWin32(ERROR_CRC));
  WriteErrorLog(ErrorLog::inFolder(folder.file("missing")), "getNote()", errorFromWin32(ERROR_CRC));
  WriteErrorLog(ErrorLog::none(), "getNote()", errorFromWin32(ERROR_CRC));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"Marlowvane.log"});
}

TEST(ErrorLog, ProgramLogLivesBesideTheProgram) {
  std::string path = ErrorLog::ofProgram().path;
  // 15 is the backslash plus the 14 characters of the file name.
  EXPECT_EQ(path.substr(path.size() - 15), "\\Marlowvane.log");
}

}  // namespace
