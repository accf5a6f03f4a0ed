/*
 * Runs convertFiles on files built in a fresh temporary folder and checks what it leaves on disk
 * and what it reports. Most tests write stub programs with a movie behind them, convert them into
 * a folder, then compare the movie files byte for byte and the log line by line. Others drive the
 * event callbacks to press stop or to record captions, or make a write fail with a folder in the
 * way, a missing target or a write limit. Paths and messages are UTF-8 in the tests, while the log
 * is compared in GBK.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "extractor/captions.h"
#include "extractor/conversion.h"
#include "extractor/replacement_file.h"
#include "extractor/tests/fixtures.h"
#include "movie/stub_sizes.h"

namespace extractor {
namespace {

using extractor_test::Bytes;
using extractor_test::TestFolder;
using testing::ElementsAre;

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The log's fixed text in GBK, the ANSI code page the tests run with.
const std::string kFileSizeGbk = "\xCE\xC4\xBC\xFE\xB4\xF3\xD0\xA1:";  // 文件大小:

// Cuts the log at each CR LF. After the loop, at stands just behind the last separator, so it
// equals the log's size exactly when no unfinished line follows. A missing log reads as empty and
// gives no lines, so callers check the count as well.
std::vector<std::string> logLines(const std::string& path) {
  std::string log = text(extractor_test::readFile(path));
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    out.push_back(log.substr(at, end - at));
  }
  EXPECT_EQ(at, log.size()) << "the last line has no CR LF";
  return out;
}

// For tests that neither stop the run nor watch it: the flag stays false and every callback is
// left empty.
ConversionResult convert(const std::vector<ListEntry>& entries, const std::string& target) {
  bool stop = false;
  return convertFiles(entries, target, stop, {});
}

TEST(ConversionLog, LineOfTheExample) {
  // A movie at offset 102449, written as a file of 12,345 bytes, version 6,
  // into a folder with a Chinese name: the log holds it in GBK.
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie(6, 12345);
  std::string source = folder.write("in\\intro.exe", extractor_test::packaged(102449, movie));
  std::string target = folder.makeFolder("目标\\");
  // The target is passed without its final backslash here, and the expected paths still hold one
  // between folder and file name.
  ConversionResult result = convert({{source, true}}, folder.path("目标"));
  EXPECT_EQ(result.converted, 1u);
  EXPECT_EQ(extractor_test::readFile(target + "intro.swf"), movie);
  // The log counts positions from 1, so offset 102449 is expected as 102450. The size is the
  // padded length of the whole movie file, 12345, with grouping and one decimal.
  EXPECT_EQ(text(extractor_test::readFile(target + "Harrowsifter.log")),
            "102450" + kFileSizeGbk + "12,345.0Ver:6  " + folder.path() +
                "\xC4\xBF\xB1\xEA\\intro.swf\r\n");
}

TEST(ConversionLog, AppendsALinePerMovieOnly) {
  TestFolder folder;
  std::string target = folder.makeFolder("out\\");
  // An older log must keep its content: this line is expected first, with the new ones behind it.
  folder.write("out\\Harrowsifter.log", {'o', 'l', 'd', '\r', '\n'});
  Bytes small = extractor_test::sampleMovie(5);
  // Below 1000 there is no digit grouping, so the expected line can use plain std::to_string for
  // the size.
  ASSERT_LT(small.size(), 1000u);
  std::string a = folder.write("a.exe", extractor_test::packaged(kPlayerStubSize, small));
  // No signature occurs in a run of 0x90 bytes. Such a file is expected to be passed over quietly:
  // not converted, not a failure and not in the log.
  std::string plain = folder.write("plain.exe", Bytes(200'000, 0x90));
  std::string b = folder.write(
      "b.exe", extractor_test::packaged(kSaverStubSize, extractor_test::sampleMovie(9, 2'000'000)));
  ConversionResult result = convert({{a, true}, {plain, true}, {b, true}}, folder.path("out"));
  EXPECT_EQ(result.converted, 2u);
  EXPECT_TRUE(result.failures.empty());
  EXPECT_THAT(logLines(target + "Harrowsifter.log"),
              ElementsAre("old",
                          std::to_string(kPlayerStubSize + 1) + kFileSizeGbk +
                              std::to_string(small.size()) + ".0Ver:5  " + target + "a.swf",
                          std::to_string(kSaverStubSize + 1) + kFileSizeGbk + "2,000,000.0Ver:9  " +
                              target + "b.swf"));
  EXPECT_FALSE(extractor_test::exists(target + "plain.swf"));
}

// The movie behind a 90000-byte stub is expected not to be converted. The target folder must then
// stay empty, so a log may not be created before there is a line to put in it.
TEST(ConversionLog, NoMovieNoLog) {
  TestFolder folder;
  std::string target = folder.makeFolder("out\\");
  std::string small =
      folder.write("small.exe", extractor_test::packaged(90000, extractor_test::sampleMovie()));
  ConversionResult result = convert({{small, true}}, target);
  EXPECT_EQ(result.converted, 0u);
  EXPECT_TRUE(folder.names("out\\").empty());
}

TEST(OutputNames, SameNameTwiceKeepsBothMovies) {
  // intro.exe in two folders, and in a second run again: within a run the
  // later one gets its own name; a later run replaces the files of an
  // earlier one instead of piling up copies.
  TestFolder folder;
  Bytes first = extractor_test::sampleMovie(6);
  Bytes second = extractor_test::sampleMovie(7);
  std::string a = folder.write("one\\intro.exe", extractor_test::packaged(kPlayerStubSize, first));
  std::string b = folder.write("two\\INTRO.exe", extractor_test::packaged(kPlayerStubSize, second));
  std::string target = folder.makeFolder("out\\");
  for (int run = 0; run < 2; ++run) {
    ConversionResult result = convert({{a, true}, {b, true}}, target);
    EXPECT_EQ(result.converted, 2u);
    // names() sorts by byte value, which puts capitals before small letters: "INTRO (2).swf" comes
    // ahead of "intro.swf".
    EXPECT_THAT(folder.names("out\\"),
                ElementsAre("Harrowsifter.log", "INTRO (2).swf", "intro.swf"));
    EXPECT_EQ(extractor_test::readFile(target + "intro.swf"), first);
    EXPECT_EQ(extractor_test::readFile(target + "INTRO (2).swf"), second);
  }
  std::vector<std::string> log = logLines(target + "Harrowsifter.log");
  // Two lines from each of two runs, as the log is appended to while the movies are replaced.
  // Index 1 is the second movie of the first run.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_THAT(log[1], testing::EndsWith("  " + target + "INTRO (2).swf"));
}

// Only ".exe" is dropped; the dots inside "my.game.v2" must not shorten the name.
TEST(OutputNames, LastExtensionGoes) {
  TestFolder folder;
  std::string source = folder.write(
      "my.game.v2.exe", extractor_test::packaged(kSaverStubSize, extractor_test::sampleMovie()));
  std::string target = folder.makeFolder("out\\");
  convert({{source, true}}, folder.path("out"));
  EXPECT_TRUE(extractor_test::exists(target + "my.game.v2.swf"));
}

// Ten checked files; the stop button is pressed while the window's events run
// after the given file.
class StopAfter : public testing::TestWithParam<std::size_t> {};

// The flag goes up while a file is in hand, and that file must still be finished. With 3, the
// third selection sets it, so three movies and three log lines are expected, and the fourth entry
// is never selected.
TEST_P(StopAfter, EndsAfterTheFileInHand) {
  TestFolder folder;
  std::vector<ListEntry> entries;
  for (int n = 0; n < 10; ++n) {
    std::string name = "m" + std::to_string(n) + ".exe";
    entries.push_back({folder.write(name, extractor_test::packaged(kPlayerStubSize,
                                                                   extractor_test::sampleMovie())),
                       true});
  }
  std::string target = folder.makeFolder("out\\");
  bool stop = false;
  std::vector<std::size_t> selected;
  ConversionEvents events;
  events.selectEntry = [&](std::size_t n) { selected.push_back(n); };
  events.runPendingEvents = [&] {
    if (selected.size() == GetParam()) stop = true;
  };
  ConversionResult result = convertFiles(entries, target, stop, events);
  // The result has to carry the news of the stop, since the flag itself is already cleared when
  // convertFiles returns.
  EXPECT_TRUE(result.stopped);
  EXPECT_FALSE(stop) << "the flag is cleared for the next run";
  EXPECT_EQ(result.converted, GetParam());
  EXPECT_EQ(selected.size(), GetParam());
  EXPECT_EQ(folder.names("out\\").size(), GetParam() + 1);  // and the log
  EXPECT_EQ(logLines(target + "Harrowsifter.log").size(), GetParam());
}

// The values cover a stop at the first file, in the middle, and at the ninth of ten, the last
// place where a file is still left to skip.
INSTANTIATE_TEST_SUITE_P(Files, StopAfter, testing::Values(1u, 3u, 9u),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return "File" + std::to_string(info.param);
                         });

TEST(Conversion, ConvertsCheckedEntriesOnlyAndShowsEach) {
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie();
  std::vector<ListEntry> entries;
  for (int n = 0; n < 4; ++n) {
    std::string name = "m" + std::to_string(n) + ".exe";
    // Odd positions are checked, so entries 1 and 3 are converted while 0 and 2 are not.
    entries.push_back(
        {folder.write(name, extractor_test::packaged(kPlayerStubSize, movie)), n % 2 == 1});
  }
  std::vector<std::string> captions;
  std::vector<std::size_t> selected;
  ConversionEvents events;
  events.selectEntry = [&](std::size_t n) { selected.push_back(n); };
  events.showCaption = [&](const std::string& caption) { captions.push_back(caption); };
  bool stop = true;  // left over from an earlier run: cleared at the start
  ConversionResult result = convertFiles(entries, folder.makeFolder("out\\"), stop, events);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.converted, 2u);
  // Unchecked entries are selected too, but get no caption. The caption's number is the place in
  // the whole list counted from 1, so entry 1 of four shows 2/4, not 1/2.
  EXPECT_THAT(selected, ElementsAre(0u, 1u, 2u, 3u));
  EXPECT_THAT(captions,
              ElementsAre("2/4当前文件：" + entries[1].path, "4/4当前文件：" + entries[3].path));
  EXPECT_THAT(folder.names("out\\"), ElementsAre("Harrowsifter.log", "m1.swf", "m3.swf"));
}

// A failed write is not counted and is named in the final message; the
// other files go on.
std::size_t noSpace(std::size_t) { return 0; }

TEST(FailedWrite, IsNotCountedAndIsNamed) {
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie();
  std::string good = folder.write("good.exe", extractor_test::packaged(kPlayerStubSize, movie));
  std::string blocked =
      folder.write("blocked.exe", extractor_test::packaged(kPlayerStubSize, movie));
  std::string target = folder.makeFolder("out\\");
  // A folder that already bears the movie's name cannot be replaced by a file, which makes this
  // one write fail while the rest of the target folder stays writable.
  folder.makeFolder("out\\blocked.swf\\");
  ConversionResult result =
      convert({{good, true}, {blocked, true}, {folder.path("gone.exe"), true}}, target);
  EXPECT_EQ(result.converted, 1u);
  // ASSERT, because the lines below index into failures. They follow the order of the list:
  // blocked.exe, whose movie cannot be written, then gone.exe, which was never made.
  ASSERT_EQ(result.failures.size(), 2u);
  EXPECT_EQ(result.failures[0].status, ExtractStatus::WriteFailed);
  EXPECT_EQ(result.failures[0].output, target + "blocked.swf");
  EXPECT_EQ(result.failures[1].status, ExtractStatus::Unreadable);
  EXPECT_EQ(logLines(target + "Harrowsifter.log").size(), 1u);
  // The summary opens with the count, then groups the failures: unwritable ones by the movie's
  // path, unreadable ones by the path of the executable.
  EXPECT_EQ(conversionSummary(result), "共:1个文件转换成功！\r\n\r\n以下文件未能写入：\r\n" +
                                           target + "blocked.swf\r\n\r\n以下文件未能读取：\r\n" +
                                           folder.path("gone.exe"));
}

TEST(FailedWrite, FullDiskLeavesNoMovieFiles) {
  TestFolder folder;
  std::string source = folder.write(
      "a.exe", extractor_test::packaged(kSaverStubSize, extractor_test::sampleMovie()));
  std::string target = folder.makeFolder("out\\");
  // The limit is global to the process, so it is put back right after the conversion, before any
  // check; otherwise later tests would run on a full disk too. A limit of 0 makes write() return
  // ERROR_DISK_FULL without calling WriteFile.
  WriteLimit previous = setWriteLimit(noSpace);
  ConversionResult result = convert({{source, true}}, target);
  setWriteLimit(previous);
  EXPECT_EQ(result.converted, 0u);
  EXPECT_EQ(result.failures.size(), 1u);
  // Neither a partial movie nor a log may remain.
  EXPECT_TRUE(folder.names("out\\").empty());
}

TEST(FailedWrite, MissingTargetFolderFailsEveryMovie) {
  TestFolder folder;
  std::string source = folder.write(
      "a.exe", extractor_test::packaged(kSaverStubSize, extractor_test::sampleMovie()));
  // The same source is listed twice, and each entry must give its own failure: the first one does
  // not end the run.
  ConversionResult result = convert({{source, true}, {source, true}}, folder.path("missing"));
  EXPECT_EQ(result.converted, 0u);
  EXPECT_EQ(result.failures.size(), 2u);
  // rfind with position 0 tests for a prefix: the summary starts with the count even when that is
  // 0.
  EXPECT_EQ(conversionSummary(result).rfind("共:0个文件转换成功！", 0), 0u);
}

TEST(ConversionLog, LogThatCannotBeWrittenIsNamedButTheMovieCounts) {
  TestFolder folder;
  std::string source = folder.write(
      "a.exe", extractor_test::packaged(kPlayerStubSize, extractor_test::sampleMovie()));
  std::string target = folder.makeFolder("out\\");
  // With a folder in place of the log, the movie can be written but its log line cannot.
  folder.makeFolder("out\\Harrowsifter.log\\");
  ConversionResult result = convert({{source, true}}, target);
  EXPECT_EQ(result.converted, 1u);
  EXPECT_TRUE(extractor_test::exists(target + "a.swf"));
  // The log's failure is kept in a field of its own and does not lower the count of converted
  // movies.
  EXPECT_EQ(result.logFailure, target + "Harrowsifter.log");
  EXPECT_THAT(conversionSummary(result),
              testing::EndsWith("日志未能写入：\r\n" + target + "Harrowsifter.log"));
}

// Chinese characters stand in both the source folder and the file name, so reading, writing and
// logging each have to convert them correctly.
TEST(Conversion, ChineseNamesSurviveTheRoundTrip) {
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie();
  std::string source =
      folder.write("动画\\新年快乐.exe", extractor_test::packaged(kPlayerStubSize, movie));
  std::string target = folder.makeFolder("out\\");
  ConversionResult result = convert({{source, true}}, target);
  EXPECT_EQ(result.converted, 1u);
  EXPECT_EQ(extractor_test::readFile(target + "新年快乐.swf"), movie);
  std::vector<std::string> log = logLines(target + "Harrowsifter.log");
  ASSERT_EQ(log.size(), 1u);
  // 新年快乐 in GBK.
  EXPECT_THAT(log[0], testing::EndsWith("\xD0\xC2\xC4\xEA\xBF\xEC\xC0\xD6.swf"));
}

TEST(Summary, PlainCountWhenAllWent) {
  // Without failures the summary is the count alone, with no line break behind it. The result is
  // filled by position, so this depends on the order of its fields.
  EXPECT_EQ(conversionSummary(ConversionResult{3, {}, {}, false}), "共:3个文件转换成功！");
}

}  // namespace
}  // namespace extractor
