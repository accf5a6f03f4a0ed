/*
 * Checks Swf2Exe, which writes a note into a movie and then joins a stub and that movie into one
 * file, and extractPackagedMovie, which takes the movie out again. Fake stubs of the shipped sizes
 * stand in a program folder, which also receives the log, and the movies and builds go into a
 * separate work folder. Because the note is written into the source first, the tests read the
 * source after the build to learn what the output must contain. Refused and failed builds must
 * leave earlier files as they were.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "movie/flash_header.h"
#include "movie/package.h"
#include "movie/read_only_prompt.h"
#include "movie/stub_sizes.h"
#include "movie/in_file.h"
#include "movie/tests/temp_folder.h"
#include "platform/text/wide.h"
#include "tools/swfwriter/movie_writer.h"

using namespace movie;
using swfwriter::MovieWriter;

namespace {

// A stand-in for a shipped stub: exactly its size, with bytes that show where
// they came from.
Bytes fakeStub(std::uint32_t size) {
  // The pattern i * 7 + 3 runs through all 256 byte values before it repeats, so a stub copied a
  // few bytes off does not match. Needs a size of at least 2 for the letters M and Z.
  Bytes stub(size);
  for (std::uint32_t i = 0; i < size; ++i) stub[i] = static_cast<std::uint8_t>(i * 7 + 3);
  stub[0] = 'M';
  stub[1] = 'Z';
  return stub;
}

// Each frame adds a rectangle with its own place and colour, so the content changes along the file
// and a misplaced block would show.
Bytes movieOfAboutTenThousandBytes() {
  MovieWriter w;
  w.backgroundColor({0, 0, 64});
  for (int i = 0; i < 240; ++i) {
    w.place(w.defineRectangle({i * 10, i * 10 + 500, 0, 400}, {static_cast<std::uint8_t>(i), 9, 9}),
            static_cast<std::uint16_t>(i + 1));
    w.showFrame();
  }
  return w.bytes();
}

class PackageTest : public testing::Test {
 protected:
  void SetUp() override {
    writeFile(program.file("Birchlantern.exe"), fakeStub(kPlayerStubSize));
    writeFile(program.file("Dunmoss.scr"), fakeStub(kSaverStubSize));
    source = work.file("show.swf");
    writeFile(source, movieOfAboutTenThousandBytes());
  }
  // Swf2Exe logs into the program folder it is given, not into the folder of the movie.
  std::vector<LogEntry> log() const { return logEntries(program.file("Marlowvane.log")); }

  TempFolder program;  // the program folder with the stubs and the log
  TempFolder work;
  std::string source;
  MovieNote note{"作者", "公司", "放映", "说明", "1.5"};
};

// The second round starts from a source that already has its note, which is replaced and not
// doubled.
TEST_F(PackageTest, StubThenTheMovieWithItsNewNote) {
  struct Stub {
    const char* name;
    std::uint32_t size;
  } stubs[] = {{"Birchlantern.exe", kPlayerStubSize}, {"Dunmoss.scr", kSaverStubSize}};
  for (const Stub& s : stubs) {
    std::string output = work.file(std::string("built_") + s.name);
    ASSERT_TRUE(Swf2Exe(source, output, note, s.name, program.path())) << s.name;
    Bytes movie = readFile(source);  // now with its note
    Bytes packaged = readFile(output);
    ASSERT_EQ(packaged.size(), s.size + movie.size());
    EXPECT_TRUE(std::equal(packaged.begin(), packaged.begin() + s.size, fakeStub(s.size).begin()));
    // The movie must begin exactly at the stub's size, for that is where extractPackagedMovie
    // looks for it.
    EXPECT_EQ(std::string(packaged.begin() + s.size, packaged.begin() + s.size + 3), "FWS");
    EXPECT_TRUE(std::equal(movie.begin(), movie.end(), packaged.begin() + s.size));
  }
  EXPECT_EQ(getNote(source, mainReader(ErrorLog::none())).MovieName, "放映");
  EXPECT_TRUE(log().empty());
}

TEST_F(PackageTest, TheExampleSizes) {
  // A 10000-byte movie with an 80-byte trailer.
  Bytes movie = movieOfAboutTenThousandBytes();
  // The size is forced to 10000 and bytes 4 to 7 are set to match, low byte first (0x10, 0x27).
  // Otherwise the writer would place the trailer by the old length.
  movie.resize(10000, 0);
  movie[4] = 10000 & 0xFF;
  movie[5] = 10000 >> 8;
  movie[6] = movie[7] = 0;
  writeFile(source, movie);
  // 29 bytes are fixed: "QZ", five record headers of five bytes and two zeros. The texts a, b, c
  // and 1.5 take 6, so 45 letters n bring the trailer to 80.
  MovieNote eighty{"a", "b", "c", std::string(80 - 29 - 6, 'n'), "1.5"};
  std::string output = work.file("show.exe");
  ASSERT_TRUE(Swf2Exe(source, output, eighty, "Birchlantern.exe", program.path()));
  EXPECT_EQ(readFile(source).size(), 10080u);
  EXPECT_EQ(readFile(output).size(), kPlayerStubSize + 10080u);
}

// The first build has already changed the source; the second must write the same trailer again and
// add nothing that varies from build to build.
TEST_F(PackageTest, SameMovieTwiceGivesTheSameFile) {
  std::string first = work.file("one.exe"), second = work.file("two.exe");
  ASSERT_TRUE(Swf2Exe(source, first, note, "Birchlantern.exe", program.path()));
  ASSERT_TRUE(Swf2Exe(source, second, note, "Birchlantern.exe", program.path()));
  EXPECT_EQ(readFile(first), readFile(second));
}

TEST_F(PackageTest, OlderBuildIsReplaced) {
  std::string output = work.file("show.exe");
  writeFile(output, bytesOf("an older build, much shorter"));
  ASSERT_TRUE(Swf2Exe(source, output, note, "Dunmoss.scr", program.path()));
  EXPECT_EQ(readFile(output).size(), kSaverStubSize + readFile(source).size());
}

// The same file is named exactly, then with a dot folder and in capitals, then through a folder x
// that does not exist, so comparing the strings is not enough. The source has no note afterwards,
// which shows that the refusal comes before writeNote.
TEST_F(PackageTest, OutputNamingTheSourceIsRefused) {
  Bytes before = readFile(source);
  std::string spellings[] = {source, work.path() + "\\.\\SHOW.SWF", work.path() + "\\x\\..\\show.swf"};
  for (const std::string& output : spellings) {
    EXPECT_FALSE(Swf2Exe(source, output, note, "Birchlantern.exe", program.path())) << output;
    EXPECT_EQ(readFile(source), before) << output;
  }
}

TEST_F(PackageTest, OutputNamingTheStubIsRefused) {
  Bytes stub = readFile(program.file("Birchlantern.exe"));
  EXPECT_FALSE(Swf2Exe(source, program.file("Birchlantern.exe"), note, "Birchlantern.exe", program.path()));
  EXPECT_EQ(readFile(program.file("Birchlantern.exe")), stub);
}

// An older build survives when the source is missing, and the missing source is not logged.
TEST_F(PackageTest, MissingSourceWritesAndDeletesNothing) {
  std::string output = work.file("old.exe");
  writeFile(output, bytesOf("old"));
  EXPECT_FALSE(Swf2Exe(work.file("none.swf"), output, note, "Birchlantern.exe", program.path()));
  EXPECT_EQ(readFile(output), bytesOf("old"));
  EXPECT_TRUE(log().empty());
}

TEST_F(PackageTest, CompressedSourceIsRefusedWithoutOutput) {
  writeFile(source, MovieWriter().bytes(true));
  EXPECT_FALSE(Swf2Exe(source, work.file("c.exe"), note, "Birchlantern.exe", program.path()));
  EXPECT_FALSE(isFile(work.file("c.exe")));
}

// The log is deleted before each case, so one entry means one per failure. The final listing shows
// that no output or partial file stays behind.
TEST_F(PackageTest, FailuresAreLoggedOnceAndLeaveNoOutput) {
  struct Case {
    const char* name;
    std::string output;
    const char* stub;
  } cases[] = {
      {"MissingStub", work.file("a.exe"), "Nothing.exe"},
      {"MissingOutputFolder", work.file("no such folder\\a.exe"), "Birchlantern.exe"},
      {"OutputIsAFolder", work.path(), "Birchlantern.exe"},
  };
  for (const Case& c : cases) {
    DeleteFileW(platform::widen(program.file("Marlowvane.log")).c_str());
    EXPECT_FALSE(Swf2Exe(source, c.output, note, c.stub, program.path())) << c.name;
    auto entries = log();
    ASSERT_EQ(entries.size(), 1u) << c.name;
    EXPECT_NE(entries[0].first.find("Swf2Exe() 发生错误： "), std::string::npos) << c.name;
  }
  EXPECT_EQ(work.names(), std::vector<std::string>{"show.swf"});
}

// The prompt comes from writeNote, as the source is read-only. Declining it ends the build before
// the output is touched, and Swf2Exe adds no second entry of its own.
TEST_F(PackageTest, DeclinedPromptKeepsTheOlderBuild) {
  static bool (*no)(const std::string&, const std::string&) = [](const std::string&, const std::string&) { return false; };
  YesNoPrompt old = setYesNoPrompt(no);
  SetFileAttributesW(platform::widen(source).c_str(), FILE_ATTRIBUTE_READONLY);
  std::string output = work.file("show.exe");
  writeFile(output, bytesOf("older build"));
  EXPECT_FALSE(Swf2Exe(source, output, note, "Birchlantern.exe", program.path()));
  // Put back before the checks, so that later tests do not get this prompt.
  setYesNoPrompt(old);
  EXPECT_EQ(readFile(output), bytesOf("older build"));
  EXPECT_EQ(log().size(), 1u);  // writeNote's entry for the declined prompt
}

class ExtractTest : public PackageTest {};

TEST_F(ExtractTest, MovieComesBackWholeIntoATemporaryFile) {
  std::string output = work.file("show.exe");
  ASSERT_TRUE(Swf2Exe(source, output, note, "Birchlantern.exe", program.path()));
  // The packaged file does not say where its movie starts; the caller has to pass the size of the
  // stub it was built with.
  std::optional<std::string> movie = extractPackagedMovie(output, kPlayerStubSize);
  ASSERT_TRUE(movie);
  Bytes extracted = readFile(*movie);
  EXPECT_EQ(extracted, readFile(source));
  EXPECT_EQ(getFlashHeader(*movie, mainReader(ErrorLog::none())).Status, status::Read);
  EXPECT_EQ(getNote(*movie, mainReader(ErrorLog::none())).Author, "作者");

  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  // GetTempPathW gives a path that ends in a backslash, so one is added to the folder before
  // comparing.
  EXPECT_EQ(platform::widen(FolderOf(*movie)) + L"\\", std::wstring(temp));
  // The extracted file stays on disk until the caller deletes it.
  DeleteFileW(platform::widen(*movie).c_str());
}

// The letters FWS must stand right at the stub's size. There is no search, so a movie one byte
// late is not found, and a compressed one begins with other letters. Missing files and folders
// give an empty result too.
TEST_F(ExtractTest, NoMovieWhereOneMustBegin) {
  Bytes stub = fakeStub(kPlayerStubSize);
  Bytes movie = readFile(source);
  struct Case {
    const char* name;
    Bytes content;
  } cases[] = {
      {"BareStub", stub},
      {"ShorterThanTheStub", Bytes(stub.begin(), stub.end() - 1)},
      {"Empty", {}},
      {"MovieOneByteLate", [&] { Bytes b = stub; b.push_back(0); b.insert(b.end(), movie.begin(), movie.end()); return b; }()},
      {"CompressedMovie", [&] { Bytes b = stub; Bytes c = MovieWriter().bytes(true); b.insert(b.end(), c.begin(), c.end()); return b; }()},
      {"OnlyTwoLettersBehind", [&] { Bytes b = stub; b.push_back('F'); b.push_back('W'); return b; }()},
  };
  for (const Case& c : cases) {
    writeFile(work.file("p.exe"), c.content);
    EXPECT_FALSE(extractPackagedMovie(work.file("p.exe"), kPlayerStubSize)) << c.name;
  }
  EXPECT_FALSE(extractPackagedMovie(work.file("missing.exe"), kPlayerStubSize));
  EXPECT_FALSE(extractPackagedMovie(work.path(), kPlayerStubSize));
}

// Just the three letters are checked: whatever follows the stub is copied out, even if it is too
// short to hold a header.
TEST_F(ExtractTest, ThreeLettersAreAMovieOfThreeBytes) {
  Bytes b = fakeStub(kSaverStubSize);
  b.push_back('F');
  b.push_back('W');
  b.push_back('S');
  writeFile(work.file("p.scr"), b);
  std::optional<std::string> movie = extractPackagedMovie(work.file("p.scr"), kSaverStubSize);
  ASSERT_TRUE(movie);
  EXPECT_EQ(readFile(*movie), bytesOf("FWS"));
  DeleteFileW(platform::widen(*movie).c_str());
}

}  // namespace
