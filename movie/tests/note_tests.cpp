/*
 * Checks reading and writing of the note that sits in a trailer behind the SWF data. A trailer is
 * "QZ", then records of a tag, a four-byte length and ANSI text, then two zero bytes. Tests build
 * movies in memory, append trailers made by swfwriter or by hand, and compare what getNote returns
 * or which bytes writeNote leaves. They also cover malformed tails, locked and read-only files,
 * and a write that stops halfway. The yes/no prompt and the write limit are replaced by test
 * functions for the whole process, so the tests that set them must put the old ones back.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "movie/note.h"
#include "movie/read_only_prompt.h"
#include "movie/safe_write.h"
#include "movie/in_file.h"
#include "movie/tests/temp_folder.h"
#include "platform/text/wide.h"
#include "tools/swfwriter/movie_writer.h"

using namespace movie;
using swfwriter::MovieWriter;

namespace {

// A complete uncompressed movie of one frame, without a trailer.
Bytes smallMovie() {
  MovieWriter w;
  w.backgroundColor({255, 255, 255});
  w.place(w.defineRectangle({0, 2000, 0, 2000}, {200, 0, 0}), 1);
  w.showFrame();
  return w.bytes();
}

// Takes the movie by value, so the caller keeps its bytes without the trailer for later
// comparison. The record texts go in as raw bytes and must already be ANSI, in the order they are
// to stand in the file.
Bytes withTrailer(Bytes movie, const std::vector<std::pair<char, std::string>>& records) {
  swfwriter::appendNoteTrailer(movie, records);
  return movie;
}

std::string ansi(const std::string& utf8) { return platform::toAnsi(utf8); }

class NoteTest : public testing::Test {
 protected:
  std::string movie(const std::string& name, const Bytes& bytes) {
    std::string path = folder.file(name);
    writeFile(path, bytes);
    return path;
  }
  MovieNote read(const std::string& path) { return getNote(path, mainReader(log)); }
  // The movie name travels through the separate in/out argument; n.MovieName is not used.
  bool write(const std::string& path, const MovieNote& n, std::string& name) {
    return writeNote(path, n.Author, n.Company, n.Note, n.NoteVersion, name, log);
  }

  TempFolder folder;
  // The log has a folder of its own, so that folder.names() shows just what the writer leaves
  // beside the movie.
  TempFolder logFolder;
  // Built from logFolder, so it must stay declared after it.
  ErrorLog log = ErrorLog::inFolder(logFolder.path());
};

TEST_F(NoteTest, MovieWithoutTrailerGetsTheDefaults) {
  MovieNote n = read(movie("sky.swf", smallMovie()));
  EXPECT_EQ(n.Author, "未知");
  EXPECT_EQ(n.Company, "未知");
  EXPECT_EQ(n.MovieName, "《sky》");
  EXPECT_EQ(n.Note, "");
  EXPECT_EQ(n.NoteVersion, "");
}

// The 40 bytes are 2 for "QZ", 8 for V, 6 for A, 5 each for the empty C and N, 12 for M and 2
// zeros at the end. Each record has a five-byte header, and the name in its brackets takes 7 bytes
// in ANSI. An empty name passed in is replaced by the default and handed back.
TEST_F(NoteTest, WritingTheExampleAppendsItsFortyBytes) {
  Bytes original = smallMovie();
  std::string path = movie("sky.swf", original);
  std::string name;
  ASSERT_TRUE(writeNote(path, "A", "", "", "1.5", name, log));
  EXPECT_EQ(name, "《sky》");

  // The escapes are the ANSI bytes of the brackets 《 and 》.
  const Bytes expected = withTrailer(
      original, {{'V', "1.5"}, {'A', "A"}, {'C', ""}, {'N', ""}, {'M', "\xA1\xB6sky\xA1\xB7"}});
  Bytes written = readFile(path);
  EXPECT_EQ(written.size(), original.size() + 40);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(std::string(written.begin() + original.size(), written.begin() + original.size() + 3), "QZV");

  MovieNote n = read(path);
  EXPECT_EQ(n.Author, "A");
  EXPECT_EQ(n.Company, "未知");  // an empty record is skipped: the default stays
  EXPECT_EQ(n.MovieName, "《sky》");
  EXPECT_EQ(n.NoteVersion, "1.5");
  EXPECT_EQ(folder.names(), std::vector<std::string>{"sky.swf"});
}

// The second write must replace the first trailer rather than add one behind it, so the file stays
// equal byte for byte.
TEST_F(NoteTest, WritingTwiceLeavesOneTrailer) {
  std::string path = movie("twice.swf", smallMovie());
  MovieNote n{"作者", "公司", "", "第一行\r\n第二行", "1.5"};
  std::string name = "名字";
  ASSERT_TRUE(write(path, n, name));
  Bytes once = readFile(path);
  ASSERT_TRUE(write(path, n, name));
  EXPECT_EQ(readFile(path), once);
  MovieNote back = read(path);
  EXPECT_EQ(back.Author, n.Author);
  EXPECT_EQ(back.Company, n.Company);
  EXPECT_EQ(back.Note, n.Note);
  EXPECT_EQ(back.MovieName, "名字");
}

TEST_F(NoteTest, LengthsCountAnsiBytes) {
  Bytes original = smallMovie();
  std::string path = movie("gbk.swf", original);
  std::string name = "ab";
  ASSERT_TRUE(writeNote(path, "四个汉字", "", "", "", name, log));
  Bytes written = readFile(path);
  // "QZ", V with length 0, then A: its length word follows the tag.
  size_t a = original.size() + 2 + 5;
  ASSERT_EQ(written[a], 'A');
  // Four Chinese characters take 8 bytes in the ANSI code page, but 12 in the UTF-8 string passed
  // in. A length taken before the conversion would fail here.
  EXPECT_EQ(written[a + 1] | written[a + 2] << 8 | written[a + 3] << 16 | written[a + 4] << 24, 8);
  EXPECT_EQ(std::string(written.begin() + a + 5, written.begin() + a + 13), ansi("四个汉字"));
  EXPECT_EQ(read(path).Author, "四个汉字");
}

// A zero inside a record does not end the text: it becomes a space, so a note of two zeros reads
// as two spaces and is not taken for empty.
TEST_F(NoteTest, ZeroBytesReadAsSpaces) {
  std::string path = movie("zero.swf", withTrailer(smallMovie(), {{'V', "1.5"},
                                                                  {'A', std::string("a\0b", 3)},
                                                                  {'C', ""},
                                                                  {'N', std::string("\0\0", 2)},
                                                                  {'M', "m"}}));
  MovieNote n = read(path);
  EXPECT_EQ(n.Author, "a b");
  EXPECT_EQ(n.Note, "  ");
  EXPECT_EQ(n.MovieName, "m");
}

// Tags decide where a text goes, not their position. The empty A record leaves the author at 未知.
TEST_F(NoteTest, RecordsAreReadInAnyOrderAndEmptyOnesKeepTheDefault) {
  std::string path = movie("order.swf", withTrailer(smallMovie(), {{'M', ansi("名")},
                                                                   {'N', "n"},
                                                                   {'A', ""},
                                                                   {'V', "2"},
                                                                   {'C', ansi("公司")}}));
  MovieNote n = read(path);
  EXPECT_EQ(n.MovieName, "名");
  EXPECT_EQ(n.Note, "n");
  EXPECT_EQ(n.Author, "未知");
  EXPECT_EQ(n.NoteVersion, "2");
  EXPECT_EQ(n.Company, "公司");
}

// Data behind the SWF data that is not a well-formed trailer is shown as the
// note, whatever it claims.
struct ForeignCase {
  const char* name;
  // What follows the movie's last byte.
  Bytes tail;
};

// The length is given apart from the data, so that a record can claim more than it holds, as with
// 500 for "short". It is written low byte first, and the cast to unsigned keeps the shifts well
// defined for a negative value: -5 gives FB FF FF FF.
Bytes record(char tag, std::int32_t length, const std::string& data) {
  Bytes b{static_cast<std::uint8_t>(tag)};
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(length) >> (8 * i)));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The tails break the format at different points: no magic, a length past the end of the file, one
// so large that adding it to a position leaves the signed 32-bit range, a last record with nothing
// behind it, a cut record header, and the magic alone.
const ForeignCase kForeign[] = {
    {"ArbitraryBytes", bytesOf("some other program's data")},
    {"FourthRecordOverrunsTheFile",
     join({bytesOf("QZ"), record('V', 3, "1.5"), record('A', 1, "A"), record('C', 0, ""),
           record('N', 500, "short"), bytesOf(std::string("\0\0", 2))})},
    {"LengthOfTwoToTheThirtyFirstLessOne",
     join({bytesOf("QZ"), record('V', 0x7FFFFFFF, "x"), bytesOf("tail")})},
    {"RecordEndingAtTheLastByte", join({bytesOf("QZ"), record('V', 0, ""), record('A', 0, ""),
                                        record('C', 0, ""), record('N', 0, ""), record('M', 3, "abc")})},
    {"TrailerCutInsideARecordHeader", join({bytesOf("QZ"), record('V', 0, ""), bytesOf("A")})},
    {"OnlyTheMagic", bytesOf("QZ")},
};

// NoteTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class ForeignTest : public NoteTest, public testing::WithParamInterface<ForeignCase> {};

// The note must hold the tail from its first byte, "QZ" included, with zeros as spaces and the
// rest decoded from ANSI. Version "0" marks this fallback, whereas a movie with nothing behind it
// gives an empty version.
TEST_P(ForeignTest, FallsBackToTheWholeTail) {
  const Bytes& tail = GetParam().tail;
  std::string path = movie("foreign.swf", join({smallMovie(), tail}));
  std::string spaced(tail.begin(), tail.end());
  for (char& c : spaced) {
    if (c == '\0') c = ' ';
  }
  const std::string expected = platform::fromAnsi(spaced);
  MovieNote n = read(path);
  EXPECT_EQ(n.Note, expected);
  EXPECT_EQ(n.NoteVersion, "0");
  EXPECT_EQ(n.Author, "未知");
  EXPECT_EQ(n.Company, "未知");
  EXPECT_EQ(n.MovieName, "《foreign》");
  EXPECT_TRUE(logEntries(log.path).empty());
}

INSTANTIATE_TEST_SUITE_P(Tails, ForeignTest, testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

// The M record is complete and is read before the A record claims 99 bytes, so the name survives
// even though the rest falls back.
TEST_F(NoteTest, FallbackKeepsANameReadBeforeTheBadRecord) {
  std::string path = movie("named.swf", join({smallMovie(), bytesOf("QZ"), record('M', 4, "name"),
                                              record('A', 99, "x"), bytesOf("..")}));
  EXPECT_EQ(read(path).MovieName, "name");
  EXPECT_EQ(read(path).NoteVersion, "0");
}

// A length of -5 is handled like an empty record: reading goes on at the next tag, and the version
// keeps its empty default instead of the "0" of the fallback.
TEST_F(NoteTest, NegativeLengthIsSkipped) {
  std::string path = movie("negative.swf",
                           join({smallMovie(), bytesOf("QZ"), record('V', -5, ""), record('A', 1, "A"),
                                 record('C', 0, ""), record('N', 0, ""), record('M', 1, "M"),
                                 bytesOf(std::string("\0\0", 2))}));
  MovieNote n = read(path);
  EXPECT_EQ(n.Author, "A");
  EXPECT_EQ(n.MovieName, "M");
  EXPECT_EQ(n.NoteVersion, "");
}

// Messages for the user come back in the Note field. A folder with a movie's name counts as a
// missing file, and none of these cases is logged.
TEST_F(NoteTest, ReaderTellsWhatItFound) {
  EXPECT_EQ(read(folder.file("none.swf")).Note, "找不到文件" + folder.file("none.swf"));
  EXPECT_EQ(read(movie("c.swf", MovieWriter().bytes(true))).Note, "不是SWF文件");
  EXPECT_EQ(read(movie("empty.swf", {})).Note, "不是SWF文件");
  CreateDirectoryW(platform::widen(folder.file("dir.swf")).c_str(), nullptr);
  EXPECT_EQ(read(folder.file("dir.swf")).Note, "找不到文件" + folder.file("dir.swf"));
  EXPECT_TRUE(logEntries(log.path).empty());
}

TEST_F(NoteTest, LockedFileIsAnErrorForTheMainReaderOnly) {
  std::string path = movie("locked.swf", withTrailer(smallMovie(), {{'A', "me"}}));
  // Sharing mode 0 makes the reader's own open fail.
  HANDLE other = CreateFileW(platform::widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  MovieNote main = read(path);
  MovieNote saver = getNote(path, saverReader());
  // Closed before the checks, so that a failed ASSERT cannot leave the file held.
  CloseHandle(other);

  EXPECT_EQ(main.Note, "抱歉,发生错误!");
  EXPECT_EQ(main.Author, "未知");
  auto entries = logEntries(log.path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].first.find("getNote() 发生错误： "), std::string::npos);
  // The saver's reader gives no message, and the single log entry above comes from the main
  // reader.
  EXPECT_EQ(saver.Note, "");
  EXPECT_EQ(saver.Author, "未知");
}

struct NameCase {
  const char* file;
  const char* main;
  const char* saver;
};

// The main reader cuts at the last dot, so a.b.swf gives a.b and noext stays whole. The saver's
// reader drops four characters whatever they are: noext becomes n, page.html becomes "page." with
// its dot, and 花.x has just three characters, so nothing is left between the brackets.
TEST(DefaultName, MainDropsTheExtensionAndTheSaverFourCharacters) {
  const NameCase cases[] = {
      {"C:\\m\\sky.swf", "《sky》", "《sky》"},
      {"C:\\m\\noext", "《noext》", "《n》"},
      {"C:\\m\\a.b.swf", "《a.b》", "《a.b》"},
      {"C:\\m\\page.html", "《page》", "《page.》"},
      {"C:\\m\\movie.qzfx", "《movie》", "《movie.》"},
      {"C:\\m\\动画片.swf", "《动画片》", "《动画片》"},
      {"C:\\m\\花.x", "《花》", "《》"},
      {"sky.swf", "《sky》", "《sky》"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(defaultMovieName(c.file, mainReader(ErrorLog::none())), c.main) << c.file;
    EXPECT_EQ(defaultMovieName(c.file, saverReader()), c.saver) << c.file;
  }
}

// The main reader searches for the whole padded string, and its message repeats it with the zero
// and what follows.
TEST_F(NoteTest, SaverReaderUsesThePathUpToItsFirstZero) {
  std::string path = movie("saver.swf", withTrailer(smallMovie(), {{'V', "1.5"},
                                                                   {'A', "me"},
                                                                   {'C', ""},
                                                                   {'N', ""},
                                                                   {'M', ""}}));
  std::string padded = path + std::string("\0.scr", 5);
  EXPECT_EQ(getNote(padded, saverReader()).Author, "me");
  EXPECT_EQ(getNote(padded, mainReader(log)).Note, "找不到文件" + padded);
}

// The file is six bytes shorter than its header declares. The writer keeps what is there, adds two
// zero bytes as an end tag, sets the declared length to cut.size() + 2 and puts the trailer right
// behind.
TEST_F(NoteTest, ShortFileGetsItsDeclaredLengthAndAnEndTag) {
  Bytes original = smallMovie();
  Bytes cut(original.begin(), original.end() - 6);
  std::string path = movie("cut.swf", cut);
  std::string name = "n";
  ASSERT_TRUE(writeNote(path, "", "", "", "1.5", name, log));
  Bytes written = readFile(path);
  std::uint32_t declared = written[4] | written[5] << 8 | written[6] << 16 | written[7] << 24;
  EXPECT_EQ(declared, cut.size() + 2);
  // Starts at byte 8, as bytes 4 to 7 hold the length that was just corrected.
  EXPECT_TRUE(std::equal(cut.begin() + 8, cut.end(), written.begin() + 8));
  EXPECT_EQ(written[cut.size()], 0);
  EXPECT_EQ(written[cut.size() + 1], 0);
  EXPECT_EQ(written[cut.size() + 2], 'Q');
  EXPECT_EQ(read(path).MovieName, "n");
}

// The trailer goes where the declared length ends, so the junk is gone and the result equals a
// trailer put on the bare movie.
TEST_F(NoteTest, WriterDropsForeignDataBehindTheMovie) {
  Bytes original = smallMovie();
  std::string path = movie("tail.swf", join({original, bytesOf("old junk")}));
  std::string name = "x";
  ASSERT_TRUE(writeNote(path, "a", "c", "n", "1.5", name, log));
  EXPECT_EQ(readFile(path), withTrailer(original, {{'V', "1.5"}, {'A', "a"}, {'C', "c"}, {'N', "n"}, {'M', "x"}}));
}

// A refusal returns false, leaves the file as it was and logs nothing. A missing file must not be
// created by the attempt.
TEST_F(NoteTest, WriterRefusesWhatIsNoMovie) {
  struct Case {
    const char* name;
    Bytes content;
  } cases[] = {
      {"compressed.swf", MovieWriter().bytes(true)},
      {"empty.swf", {}},
      {"text.swf", bytesOf("hello, world")},
      // A declared length of 4 would put the trailer over the header itself.
      {"tiny.swf", join({bytesOf("FWS\x06"), Bytes{4, 0, 0, 0}, bytesOf("rest of it")})},
  };
  for (const Case& c : cases) {
    std::string path = movie(c.name, c.content);
    std::string name;
    EXPECT_FALSE(writeNote(path, "a", "", "", "1.5", name, log)) << c.name;
    EXPECT_EQ(readFile(path), c.content) << c.name;
  }
  std::string name;
  EXPECT_FALSE(writeNote(folder.file("missing.swf"), "a", "", "", "1.5", name, log));
  EXPECT_FALSE(writeNote(folder.path(), "a", "", "", "1.5", name, log));
  EXPECT_FALSE(isFile(folder.file("missing.swf")));
  EXPECT_TRUE(logEntries(log.path).empty());
}

// The prompt is a plain function pointer without a context argument, so the answer to give and the
// record of the call have to be static. They outlast a test: a test that relies on an answer sets
// it first.
struct PromptRecord {
  static inline int calls = 0;
  static inline bool answer = false;
  static inline std::string title, text;
  static bool ask(const std::string& t, const std::string& x) {
    ++calls;
    title = t;
    text = x;
    return answer;
  }
};

class ReadOnlyTest : public NoteTest {
 protected:
  // Resets the call count left by earlier tests and installs the prompt. The attribute is set
  // last, because the movie could not be written to a read-only file.
  void SetUp() override {
    PromptRecord::calls = 0;
    old = setYesNoPrompt(&PromptRecord::ask);
    original = smallMovie();
    path = movie("locked.swf", original);
    SetFileAttributesW(platform::widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
  }
  void TearDown() override { setYesNoPrompt(old); }
  DWORD attributes() const { return GetFileAttributesW(platform::widen(path).c_str()); }

  YesNoPrompt old = nullptr;
  Bytes original;
  std::string path;
};

// A refusal is no system error, so the entry has number 0 and no message after it.
TEST_F(ReadOnlyTest, DecliningThePromptLeavesTheFileAndLogsNumberZero) {
  PromptRecord::answer = false;
  std::string name = "n";
  EXPECT_FALSE(writeNote(path, "a", "", "", "1.5", name, log));
  EXPECT_EQ(PromptRecord::calls, 1);
  EXPECT_EQ(PromptRecord::title, "Marlowvane");
  EXPECT_EQ(PromptRecord::text, "文件：" + path + "\r\n是只读文件，是否要保存更改？");
  EXPECT_EQ(readFile(path), original);
  EXPECT_TRUE(attributes() & FILE_ATTRIBUTE_READONLY);
  auto entries = logEntries(log.path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].first.find("writeNote() 发生错误： "), std::string::npos);
  EXPECT_EQ(entries[0].second, "\t0");
}

// After a successful write the attribute stays cleared; it is not set again.
TEST_F(ReadOnlyTest, AgreeingClearsReadOnlyAndWrites) {
  PromptRecord::answer = true;
  std::string name = "n";
  EXPECT_TRUE(writeNote(path, "a", "", "", "1.5", name, log));
  EXPECT_EQ(PromptRecord::calls, 1);
  EXPECT_FALSE(attributes() & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(read(path).Author, "a");
  EXPECT_TRUE(logEntries(log.path).empty());
}

// The content is checked before the question is asked, so the user is not bothered about a file
// that would be refused anyway.
TEST_F(ReadOnlyTest, NoQuestionForAFileThatIsNoMovie) {
  writeFile(folder.file("text.swf"), bytesOf("not a movie"));
  SetFileAttributesW(platform::widen(folder.file("text.swf")).c_str(), FILE_ATTRIBUTE_READONLY);
  std::string name;
  EXPECT_FALSE(writeNote(folder.file("text.swf"), "a", "", "", "", name, log));
  EXPECT_EQ(PromptRecord::calls, 0);
}

// A full disk halfway through the new content.
class FullDiskTest : public NoteTest {
 protected:
  // Gets the number of bytes to be written and allows half of them, which the writer treats as a
  // full disk.
  static std::size_t halfOfIt(std::size_t requested) { return requested / 2; }
  void SetUp() override { old = setWriteLimit(&halfOfIt); }
  void TearDown() override { setWriteLimit(old); }
  WriteLimit old = nullptr;
};

// The old movie has a trailer of its own, so a partly written or already shortened file would
// differ from it. The folder listing shows that the temporary file is removed as well.
TEST_F(FullDiskTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  Bytes before = withTrailer(smallMovie(), {{'V', "1.5"}, {'A', "old"}, {'C', ""}, {'N', ""}, {'M', "m"}});
  std::string path = movie("movie.swf", before);
  std::string name = "new name";
  EXPECT_FALSE(writeNote(path, "new author", "", "a longer note than before", "1.5", name, log));
  EXPECT_EQ(readFile(path), before);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"movie.swf"});
  auto entries = logEntries(log.path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].first.find("writeNote() 发生错误： "), std::string::npos);
  EXPECT_EQ(entries[0].second.rfind("\t61", 0), 0u);  // disk full
}

// The user agrees here, so the writer may clear the attribute, but it has to be back once the
// write has failed.
TEST_F(FullDiskTest, FailedWriteOfAReadOnlyFileKeepsItReadOnly) {
  PromptRecord::answer = true;
  YesNoPrompt oldPrompt = setYesNoPrompt(&PromptRecord::ask);
  Bytes before = smallMovie();
  std::string path = movie("ro.swf", before);
  SetFileAttributesW(platform::widen(path).c_str(), FILE_ATTRIBUTE_READONLY);
  std::string name;
  EXPECT_FALSE(writeNote(path, "a", "", "", "1.5", name, log));
  setYesNoPrompt(oldPrompt);
  EXPECT_EQ(readFile(path), before);
  EXPECT_TRUE(GetFileAttributesW(platform::widen(path).c_str()) & FILE_ATTRIBUTE_READONLY);
}

}  // namespace
