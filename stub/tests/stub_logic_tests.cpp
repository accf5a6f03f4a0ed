/*
 * Checks the parts of the stub that need no window: captions, command line splitting, cutting out
 * the movie, the instance lock, the hand-over slot and file type registration. The tests call the
 * functions directly with small inputs and compare exact results, many from tables of cases. Those
 * that touch the disk use a folder of their own, and registration is pointed at a test key instead
 * of the user's classes.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <set>

#include "movie/settings.h"
#include "movie/stub_sizes.h"
#include "platform/text/wide.h"
#include "stub/captions.h"
#include "stub/exe2swf.h"
#include "stub/file_types.h"
#include "stub/hand_over.h"
#include "stub/lettering.h"
#include "stub/program_state.h"
#include "stub/tests/test_movies.h"
#include "stub/title_animation.h"

using namespace birchlantern;

TEST(TitleAnimation, RaisesEachLetterInTurnThenNoneInACycleOf13) {
  // The caller owns the index and nextTitle moves it on at each call. Twelve letters and one title
  // without a capital make 13 phases, so 26 calls run through the cycle twice.
  std::int32_t index = 0;
  std::vector<std::string> seen;
  for (int i = 0; i < 26; ++i) seen.push_back(nextTitle(index));
  EXPECT_EQ(seen[0], "ＱＺ：Birchlantern");
  EXPECT_EQ(seen[1], "ＱＺ：bIrchlantern");
  EXPECT_EQ(seen[11], "ＱＺ：birchlanterN");
  EXPECT_EQ(seen[12], "ＱＺ：birchlantern");
  for (int i = 0; i < 13; ++i) EXPECT_EQ(seen[i], seen[i + 13]) << i;
  // Thirteen different titles in 26 calls: no phase is repeated within a cycle, although the word
  // contains some letters twice.
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 13u);
  // An index beyond the word (a damaged state) starts the cycle again.
  std::int32_t beyond = 40;
  EXPECT_EQ(nextTitle(beyond), "ＱＺ：Birchlantern");
}

TEST(ProgressCaptions, PercentRoundsToOneDecimalHalvesToEvenAndPadsToFive) {
  // The halves show the rounding: 1/16 is 6.25 and goes down to 6.2, while 3/16 is 18.75 and goes
  // up to 18.8, each to the even digit. Shorter texts are filled with blanks to five characters,
  // so 50% gets two.
  struct Case {
    int frame, total;
    const char* text;
  } cases[] = {
      {0, 10, "0%   "},   {1, 3, "33.3%"},   {5, 10, "50%  "}, {10, 10, "100% "},
      {1, 8, "12.5%"},    {1, 16, "6.2% "},   {3, 16, "18.8%"}, {2, 3, "66.7%"},
      {0, 0, "0%   "},    {7, 0, "0%   "},  // no frames: no division, 0
  };
  for (const Case& c : cases) EXPECT_EQ(percentText(c.frame, c.total), c.text) << c.frame << "/" << c.total;
  // Frames are counted from 0 inside and from 1 in the caption, so frame 4 is shown as 5.
  EXPECT_EQ(playedCaption("50%  ", 4), "完成:50%    播放到第:5帧");
  EXPECT_EQ(progressCaption("50%  "), "进度：50%  ");
}

TEST(MovieAbout, MemoIsCutIntoLinesOf80AfterTheThreeFields) {
  movie::MovieNote note{"作者", "公司", "《名》", std::string(100, 'n'), ""};
  std::string text = movieAboutText(note);
  std::string head = "名    称：《名》\r\n作    者：作者\r\n发布公司：公司\r\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  // 100 characters and 80 blanks: two whole lines, the rest dropped.
  std::string rest = text.substr(head.size());
  // The 180 characters fill two lines of 80; the second holds the last 20 letters and 60 blanks,
  // and the remaining 20 blanks are lost.
  EXPECT_EQ(rest, "\r\n" + std::string(80, 'n') + "\r\n" + std::string(20, 'n') + std::string(60, ' '));
  // Chinese characters count as one each.
  note.Note = "汉字";
  rest = movieAboutText(note).substr(head.size());
  // Two characters and 80 blanks make 82, which is one line with 78 blanks; the 2 left over are
  // dropped.
  EXPECT_EQ(rest, "\r\n汉字" + std::string(78, ' '));
  EXPECT_EQ(movieAboutTitle(), "关于Flash Movie...\r\n" + std::string(59, ' '));
}

TEST(CommandLine, ArgumentsFollowTheProgramName) {
  // Covers both ways the program's name can end, at a closing quote or at the first blank. Outer
  // blanks are removed, but quotes round the argument stay, because the start-up code strips them
  // later.
  struct Case {
    const char* line;
    const char* arguments;
  } cases[] = {
      {"\"C:\\a b\\Birchlantern.exe\" D:\\m.swf", "D:\\m.swf"},
      {"Birchlantern.exe   \"D:\\a b\\m.swf\"  ", "\"D:\\a b\\m.swf\""},
      {"Birchlantern.exe", ""},
      {"\"C:\\x.exe\"", ""},
      {"x.exe D:\\影片\\天空 1.swf", "D:\\影片\\天空 1.swf"},  // the whole rest, spaces and all
  };
  for (const Case& c : cases) EXPECT_EQ(argumentsOf(c.line), c.arguments) << c.line;
}

TEST(PackagedMode, OnlyAFileLongerThanTheStubBy30BytesCarriesAMovie) {
  EXPECT_FALSE(isPackagedSize(kPlayerStubSize));
  // The limit is exclusive: 30 extra bytes still count as the bare stub, and the 31st turns the
  // file into a packaged one.
  EXPECT_FALSE(isPackagedSize(kPlayerStubSize + 30));
  EXPECT_TRUE(isPackagedSize(kPlayerStubSize + 31));
  EXPECT_FALSE(isPackagedSize(0));
}

TEST(PackagedMode, Exe2SwfCopiesEverythingFromTheStubSizeOnOrSaysZero) {
  TempFolder dir;
  Bytes movie = makeMovie({});
  movie.insert(movie.end(), {'Q', 'Z', 0, 0});  // whatever follows is copied too
  // A stub of zero bytes will do, because the cut depends on the stub's length and not on its
  // content.
  writeFile(dir.file("good.exe"), packaged(zeroStub(kPlayerStubSize), movie));
  std::string out = Exe2Swf(dir.file("good.exe"));
  ASSERT_NE(out, "0");
  EXPECT_EQ(readFile(out), movie);
  // The cut-out file outlives the call, so whoever asked for it has to delete it.
  DeleteFileW(platform::widen(out).c_str());

  // The three failures, a compressed movie, a file one byte shorter than the stub and a missing
  // file, give the same answer, "0", so a caller cannot tell them apart.
  writeFile(dir.file("cws.exe"), packaged(zeroStub(kPlayerStubSize), makeMovie({.compressed = true})));
  EXPECT_EQ(Exe2Swf(dir.file("cws.exe")), "0");
  writeFile(dir.file("short.exe"), zeroStub(kPlayerStubSize - 1));
  EXPECT_EQ(Exe2Swf(dir.file("short.exe")), "0");
  EXPECT_EQ(Exe2Swf(dir.file("missing.exe")), "0");
}

TEST(SingleInstance, TheMutexNameFollowsTheFileNotItsSpelling) {
  std::wstring a = instanceMutexName("C:\\Games\\Birchlantern.exe");
  // Windows paths ignore case, so two spellings of one path must lead to the same mutex.
  EXPECT_EQ(a, instanceMutexName("c:\\games\\BIRCHLANTERN.EXE"));
  EXPECT_NE(a, instanceMutexName("C:\\Games\\Other.exe"));
  EXPECT_EQ(a.rfind(L"Local\\", 0), 0u);
  // The search starts at 6, just behind the prefix. Windows accepts no backslash after the
  // namespace prefix of an object name.
  EXPECT_EQ(a.find(L'\\', 6), std::wstring::npos);  // no further backslash: one object name
  // A path of 5000 characters gives a name as long as that of a short one, which matters because
  // Windows limits the length of mutex names.
  EXPECT_EQ(instanceMutexName(std::string(5000, 'x')).size(), a.size());
}

TEST(SingleInstance, ASecondLockOnTheSameFileSeesTheFirstUntilItGoes) {
  TempFolder dir;
  // Both files have the same content, so it is the path that keeps their locks apart.
  writeFile(dir.file("a.exe"), {1});
  writeFile(dir.file("b.exe"), {1});
  auto first = std::make_unique<InstanceLock>(dir.file("a.exe"));
  EXPECT_FALSE(first->anotherInstanceRuns());
  // This lock is a temporary that goes at the end of the statement, so it cannot keep the name in
  // use for the checks below.
  EXPECT_TRUE(InstanceLock(dir.file("a.exe")).anotherInstanceRuns());
  EXPECT_FALSE(InstanceLock(dir.file("b.exe")).anotherInstanceRuns());
  // Once the holder is gone, a new lock on the same path must count as the first again.
  first.reset();
  EXPECT_FALSE(InstanceLock(dir.file("a.exe")).anotherInstanceRuns());
}

TEST(HandOver, TheSlotIsTakenOnceAndShortValuesAreLeft) {
  TempFolder dir;
  std::string ini = dir.file("Marlowvane.ini");
  handOver(ini, "D:\\影片\\a.swf");
  EXPECT_EQ(takeHandedOverFile(ini), "D:\\影片\\A.SWF");  // read back in upper case
  // Taking a file leaves the entry in place but empty, which is why the next call returns nothing.
  EXPECT_EQ(movie::ReadIni(ini, "OpenFile", "FileName", "?"), "");
  EXPECT_EQ(takeHandedOverFile(ini), "");
  // Three characters are too short to be taken, and the value stays in the slot instead of being
  // cleared.
  handOver(ini, "a.b");
  EXPECT_EQ(takeHandedOverFile(ini), "");
  EXPECT_EQ(movie::ReadIni(ini, "OpenFile", "FileName", "?"), "a.b");
}

namespace {

// Takes the root as a parameter, so that the tests read below their own key. A failed read gives a
// text that no expected value equals.
std::string defaultValue(HKEY root, const std::string& subkey) {
  wchar_t buf[1024];
  DWORD size = sizeof buf;
  if (RegGetValueW(root, platform::widen(subkey).c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf,
                   &size) != ERROR_SUCCESS)
    return "<missing>";
  return platform::narrow(buf);
}

// Owns a registry key that stands in for the user's classes. It first removes what an aborted
// earlier run may have left, and at the end closes its handle before it deletes the tree.
struct TestClasses {
  HKEY key = nullptr;
  TestClasses() {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BirchlanternTests");
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\BirchlanternTests\\Classes", 0, nullptr, 0,
                    KEY_ALL_ACCESS, nullptr, &key, nullptr);
  }
  ~TestClasses() {
    RegCloseKey(key);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\BirchlanternTests");
  }
};

}  // namespace

TEST(FileTypes, RegistersEveryListedPatternWithIconAndBothVerbs) {
  TempFolder dir;
  TestClasses classes;
  std::string ini = dir.file("Marlowvane.ini");
  // Patterns come from numbered settings entries, so one added by a user is registered beside the
  // built-in ones, with its extension in upper case.
  movie::WriteIni(ini, "Corvidstage", "RegFileType3", "*.xyz");  // added by hand
  movie::WriteIni(ini, "Corvidstage", "RegFileType4", "*");      // nothing after the asterisk
  Openers openers{"D:\\Play Here\\My Movie.exe", "D:\\Play Here"};
  RegFileType(ini, classes.key, openers);

  EXPECT_EQ(movie::ReadIni(ini, "Corvidstage", "RegFileType", ""), "1");
  // Nobody wrote this entry in the test: registration itself stores its default pattern.
  EXPECT_EQ(movie::ReadIni(ini, "Corvidstage", "RegFileType2", ""), "*.qzf");
  const std::string id = "ShockwaveFlash.ShockwaveFlash";
  struct Case {
    std::string key, value;
  } cases[] = {
      {id, id},
      {".SWF", id},
      {".SPL", id},
      {".QZF", id},
      {".XYZ", id},
      {id + "\\DefaultIcon", "D:\\Play Here\\ico\\swf.ico"},
      {id + "\\Shell\\Open\\Command", "\"D:\\Play Here\\My Movie.exe\" %1"},
      {id + "\\Shell\\用Marlowvane播放(&P)...\\Command", "\"D:\\Play Here\\Marlowvane.exe\" %1"},
  };
  for (const Case& c : cases) EXPECT_EQ(defaultValue(classes.key, c.key), c.value) << c.key;
  // Counts direct subkeys, so an unexpected extension would show up here although no case above
  // names it.
  DWORD subkeys = 0;
  RegQueryInfoKeyW(classes.key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(subkeys, 5u);  // the identifier and four extensions; "*" gave none
}

TEST(FileTypes, AFolderAtADriveRootGetsOneBackslash) {
  TestClasses classes;
  // The folder already ends in a backslash, as a drive root does, and joining must not add a
  // second one.
  ASSERT_TRUE(RegisterExtension(classes.key, ".SWF", kFlashProgId, kFlashProgId, {"E:\\p.exe", "E:\\"}));
  EXPECT_EQ(defaultValue(classes.key, std::string(kFlashProgId) + "\\DefaultIcon"), "E:\\ico\\swf.ico");
}

TEST(Lettering, ComponentsRoundHalvesToEvenAndStopAt255) {
  struct Case {
    double value;
    int component;
  } cases[] = {{252.5, 252}, {253.5, 254}, {241.2, 241}, {246.0, 246}, {275, 255}, {-3, 0}};
  for (const Case& c : cases) EXPECT_EQ(colorComponent(c.value), c.component) << c.value;
}
