/*
 * Checks reading and writing of INI values against real files. Before each test the fixture writes
 * a small INI file in the ANSI code page into a folder of its own, so a test may change it without
 * touching the next one. Values pass through ReadIni and WriteIni as UTF-8, and the raw bytes are
 * looked at where the encoding itself matters.
 */
#include <gtest/gtest.h>

#include "movie/paths.h"
#include "movie/settings.h"
#include "movie/tests/temp_folder.h"
#include "platform/text/wide.h"

using namespace movie;

namespace {

class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    writeFile(ini, bytesOf(platform::toAnsi("[Marlowvane]\r\nRunOnce=0\r\nEmpty=\r\nTitle=Dunmoss 标题 mixed\r\n"
                                            "[OpenFile]\r\nFileName=C:\\动画\\花.swf\r\n")));
  }
  // Must stay declared before ini, whose initializer asks it for the path.
  TempFolder folder;
  std::string ini = ProgramFilePath(folder.path(), "Marlowvane.ini");
};

struct ReadCase {
  const char* section;
  const char* key;
  const char* value;
};

TEST_F(SettingsTest, ReadsWhatIsStoredAndTheDefaultForWhatIsNot) {
  const ReadCase cases[] = {
      {"Marlowvane", "RunOnce", "0"},
      {"Marlowvane", "Empty", ""},  // present but empty: not the default
      {"OpenFile", "FileName", "C:\\动画\\花.swf"},
      {"Marlowvane", "Missing", "default"},
      {"NoSection", "RunOnce", "default"},
      {"marlowvane", "runonce", "0"},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(ReadIni(ini, c.section, c.key, "default"), c.value) << c.section << "/" << c.key;
  }
  // A file that does not exist counts as a missing key, and the default comes back unaltered.
  EXPECT_EQ(ReadIni(folder.file("none.ini"), "Marlowvane", "RunOnce", "默认"), "默认");
}

TEST_F(SettingsTest, StubsReadInUpperCase) {
  EXPECT_EQ(ReadIni(ini, "Marlowvane", "Title", "", IniCase::Upper), "DUNMOSS 标题 MIXED");
  // The default is put in upper case too, not just a stored value.
  EXPECT_EQ(ReadIni(ini, "Marlowvane", "Missing", "Defult", IniCase::Upper), "DEFULT");
}

TEST_F(SettingsTest, LongValuesAreCutAt253Bytes) {
  ASSERT_TRUE(WriteIni(ini, "Long", "Ascii", std::string(300, 'x')));
  EXPECT_EQ(ReadIni(ini, "Long", "Ascii", ""), std::string(253, 'x'));
  // 127 double-byte characters would need 254 bytes: the last one is left out
  // rather than cut in half.
  std::string chinese;
  for (int i = 0; i < 127; ++i) chinese += "汉";
  ASSERT_TRUE(WriteIni(ini, "Long", "Chinese", chinese));
  std::string back = ReadIni(ini, "Long", "Chinese", "");
  // 126 characters of two bytes make 252; one more would make 254 and pass the limit of 253. In
  // UTF-8 the dropped character takes three bytes, hence the 3 below.
  EXPECT_EQ(platform::toAnsi(back).size(), 252u);
  EXPECT_EQ(back, chinese.substr(0, chinese.size() - 3));
}

TEST_F(SettingsTest, WritingCreatesFileAndSectionInTheAnsiCodePage) {
  std::string fresh = folder.file("fresh.ini");
  ASSERT_TRUE(WriteIni(fresh, "Dunmossdreamer Config", "TitleText", "屏幕保护"));
  EXPECT_EQ(ReadIni(fresh, "Dunmossdreamer Config", "TitleText", ""), "屏幕保护");
  // Reads the bytes directly, as ReadIni converts back and would not show which encoding was
  // stored.
  Bytes raw = readFile(fresh);
  std::string text(raw.begin(), raw.end());
  EXPECT_NE(text.find("[Dunmossdreamer Config]"), std::string::npos);
  EXPECT_NE(text.find("TitleText=" + platform::toAnsi("屏幕保护")), std::string::npos);

  ASSERT_TRUE(WriteIni(ini, "OpenFile", "FileName", ""));
  // An empty value keeps the key present, so "x" is not returned, and the other section must
  // survive the write.
  EXPECT_EQ(ReadIni(ini, "OpenFile", "FileName", "x"), "");
  EXPECT_EQ(ReadIni(ini, "Marlowvane", "RunOnce", "x"), "0");
}

TEST_F(SettingsTest, WritingIntoAMissingFolderFails) {
  EXPECT_FALSE(WriteIni(folder.file("no\\such.ini"), "a", "b", "c"));
}

}  // namespace
