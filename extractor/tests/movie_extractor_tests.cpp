/*
 * Builds executables byte by byte, runs MovieExtractor on them and compares the status, the offset
 * and the written file with what went in. The cases cover the ways a movie is found: at a known
 * stub size, through a footer that records its length, or by looking for a signature in certain
 * offset windows. Others cover files too small to count, unreadable sources and failed writes.
 * Most go through extractFile, which works in a temporary folder owned by the test, so the folder
 * must outlive the call.
 */
#include <gtest/gtest.h>

#include "extractor/movie_extractor.h"
#include "extractor/movie_locator.h"
#include "extractor/replacement_file.h"
#include "extractor/tests/fixtures.h"
#include "movie/stub_sizes.h"

namespace extractor {
namespace {

using extractor_test::Bytes;
using extractor_test::TestFolder;

// What one extraction left behind. outputExists is kept apart from written because a missing
// output and an empty one both read as no bytes.
struct Outcome {
  Extraction result;
  Bytes written;
  bool outputExists = false;
};

// The source goes into a subfolder and the output beside it, so neither can be taken for the
// other.
Outcome extractFile(const TestFolder& folder, const Bytes& executable) {
  std::string source = folder.write("in\\packaged.exe", executable);
  std::string output = folder.path("packaged.swf");
  Outcome outcome;
  outcome.result = MovieExtractor().extract(source, output);
  outcome.outputExists = extractor_test::exists(output);
  outcome.written = extractor_test::readFile(output);
  return outcome;
}

// The search windows, seen from the movie's start offset.
struct WindowCase {
  // Also the size of the stub in front of the movie, and therefore the offset the extractor must
  // report.
  std::size_t movieAt;
  bool found;
};

class WindowEdges : public testing::TestWithParam<WindowCase> {};

TEST_P(WindowEdges, FindsMoviesInsideTheWindowsOnly) {
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie();
  Outcome outcome = extractFile(folder, extractor_test::packaged(GetParam().movieAt, movie));
  if (GetParam().found) {
    EXPECT_EQ(outcome.result.status, ExtractStatus::Extracted);
    EXPECT_EQ(outcome.result.offset, GetParam().movieAt);
    EXPECT_EQ(outcome.written, movie);
  } else {
    EXPECT_EQ(outcome.result.status, ExtractStatus::NoMovie);
    EXPECT_FALSE(outcome.outputExists);
  }
}

// Neighbouring values pin the edges: 90098 fails and 90099 is found, 90299 is found and 90300
// fails. The same holds at 102649 and 102650, and at 376999 and 377000. Moving a window by one
// byte breaks at least one case.
INSTANTIATE_TEST_SUITE_P(Offsets, WindowEdges,
                         testing::Values(WindowCase{90098, false}, WindowCase{90099, true},
                                         WindowCase{90299, true}, WindowCase{90300, false},
                                         WindowCase{94199, true}, WindowCase{102449, true},
                                         WindowCase{102649, true}, WindowCase{102650, false},
                                         WindowCase{376999, true}, WindowCase{377000, false}),
                         [](const testing::TestParamInfo<WindowCase>& info) {
                           return "At" + std::to_string(info.param.movieAt);
                         });

TEST(WindowSearch, TakesTheFirstSignatureInTableOrder) {
  // A stub that happens to hold "FWS" in the second window: the earlier hit
  // is the one taken, and everything from it is written.
  TestFolder folder;
  // The stub is 94250 bytes long with a signature at 94200, so the real movie starts 50 bytes
  // after the false one.
  Bytes executable = extractor_test::fakeStub(94250, {94200});
  Bytes movie = extractor_test::sampleMovie();
  executable.insert(executable.end(), movie.begin(), movie.end());
  Outcome outcome = extractFile(folder, executable);
  EXPECT_EQ(outcome.result.offset, 94200u);
  // The output therefore holds the last 50 bytes of the stub followed by the whole movie.
  EXPECT_EQ(outcome.written, extractor_test::tailFrom(executable, 94200));
}

// Bytes of a real movie's start, cut short, right at an offset in the second
// window: a movie needs 21 bytes from its signature.
struct TailCase {
  std::size_t tailLength;
  ExtractStatus status;
};

class TailRule : public testing::TestWithParam<TailCase> {};

TEST_P(TailRule, NeedsTwentyOneBytesFromTheSignature) {
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie();
  // Only the tail is cut, so the signature stays intact and the length alone decides. With 21
  // bytes the file ends at 94271 and the movie is taken; with 20 it ends at 94270 and nothing is.
  movie.resize(GetParam().tailLength);
  Outcome outcome = extractFile(folder, extractor_test::packaged(94250, movie));
  EXPECT_EQ(outcome.result.status, GetParam().status);
  // Nothing written is expected as empty bytes, which is also what reading a missing output gives.
  EXPECT_EQ(outcome.written, GetParam().status == ExtractStatus::Extracted ? movie : Bytes{});
}

INSTANTIATE_TEST_SUITE_P(Lengths, TailRule,
                         testing::Values(TailCase{21, ExtractStatus::Extracted},
                                         TailCase{20, ExtractStatus::NoMovie},
                                         TailCase{3, ExtractStatus::NoMovie}),
                         [](const testing::TestParamInfo<TailCase>& info) {
                           return "Tail" + std::to_string(info.param.tailLength);
                         });

TEST(TailRule, FileEndingInsideTheSecondWindowWithoutSignatureYieldsNothing) {
  TestFolder folder;
  Outcome outcome = extractFile(folder, extractor_test::fakeStub(94300));
  EXPECT_EQ(outcome.result.status, ExtractStatus::NoMovie);
  EXPECT_FALSE(outcome.outputExists);
}

// Files of 90100 bytes or less hold no movie, whatever they contain; a
// footer would otherwise be taken at any size.
TEST(SmallFiles, YieldNothing) {
  Bytes movie = extractor_test::sampleMovie();
  // The footer takes 8 bytes, so program, movie and footer together make exactly 90100 bytes, the
  // largest size that is still refused.
  std::size_t program = 90100 - 8 - movie.size();
  // The stub case has its signature at 90079, which leaves 21 bytes to the end, enough for the
  // tail rule. The last case has a correct footer, so only the size limit can refuse it.
  for (const Bytes& file :
       {Bytes{}, Bytes{'F', 'W', 'S'}, extractor_test::fakeStub(90100, {90079}),
        extractor_test::withFooter(program, movie, std::uint32_t(movie.size()))}) {
    ASSERT_LE(file.size(), 90100u);
    TestFolder folder;
    Outcome outcome = extractFile(folder, file);
    EXPECT_EQ(outcome.result.status, ExtractStatus::NoMovie) << file.size();
    EXPECT_FALSE(outcome.outputExists);
  }
}

TEST(SmallFiles, OneByteMoreWithAFooterIsAPackage) {
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie();
  // One more program byte makes 90101 in all, and the same footer is now honoured.
  std::size_t program = 90101 - 8 - movie.size();
  Outcome outcome =
      extractFile(folder, extractor_test::withFooter(program, movie, std::uint32_t(movie.size())));
  EXPECT_EQ(outcome.result.status, ExtractStatus::Extracted);
  EXPECT_EQ(outcome.written, movie);
}

TEST(Unreadable, MissingSourceIsReported) {
  TestFolder folder;
  Extraction result = MovieExtractor().extract(folder.path("none.exe"), folder.path("none.swf"));
  EXPECT_EQ(result.status, ExtractStatus::Unreadable);
  EXPECT_NE(result.error, 0u);
  EXPECT_FALSE(extractor_test::exists(folder.path("none.swf")));
}

// Our own stubs, the current sizes and those of earlier releases. Their
// fake stubs carry "FWS" inside the first window, as a stub program may
// (it reads movies itself): the movie at the stub's size still wins.
class OwnStubs : public testing::TestWithParam<std::uint64_t> {};

// The first two entries of kOwnStubSizes must stay the player's and the saver's, since the names
// go by index. The size is appended because test names in a suite must be unique.
std::string stubName(const testing::TestParamInfo<std::uint64_t>& info) {
  const char* names[] = {"Player", "Saver"};
  return (info.index < 2 ? names[info.index] : "Earlier") + std::to_string(info.param);
}

TEST_P(OwnStubs, MovieStartsAtTheStubSize) {
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie(7);
  // The false signature at 90150 lies inside the window from 90099 to 90299, so a search made
  // before the stub sizes were tried would report 90150 instead.
  Bytes executable = extractor_test::fakeStub(GetParam(), {90150});
  executable.insert(executable.end(), movie.begin(), movie.end());
  Outcome outcome = extractFile(folder, executable);
  EXPECT_EQ(outcome.result.status, ExtractStatus::Extracted);
  EXPECT_EQ(outcome.result.offset, GetParam());
  EXPECT_EQ(outcome.result.version, 7);
  EXPECT_EQ(outcome.written, movie);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OwnStubs,
                         testing::ValuesIn(kOwnStubSizes),
                         stubName);

TEST(OwnStubs, LargeMovieIsCopiedWhole) {
  // Larger than the piece the copy works in, so it is read in several.
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie(6, 3'500'000);
  Outcome outcome = extractFile(folder, extractor_test::packaged(kPlayerStubSize, movie));
  EXPECT_EQ(outcome.result.length, movie.size());
  EXPECT_EQ(outcome.written, movie);
}

// Executables with a footer: the movie is cut out by its recorded length.
struct FooterCase {
  const char* name;
  // Also the offset at which the movie must be found, since it follows the program directly.
  std::size_t programSize;
  bool compressed;
  std::int64_t lengthError;  // added to the recorded length
  bool found;
};

class Footer : public testing::TestWithParam<FooterCase> {};

TEST_P(Footer, CutsTheRecordedMovie) {
  const FooterCase& c = GetParam();
  Bytes movie = extractor_test::sampleMovie(8, 4000);
  // Only the signature changes and the body stays as it was: the movie must be copied out
  // unaltered, not unpacked.
  if (c.compressed) std::copy_n("CWS", 3, movie.begin());
  // The sum is signed and 64 bits wide so that an error of -1 can be added; only the result is
  // narrowed to the footer's 32 bits.
  std::uint32_t recorded = static_cast<std::uint32_t>(std::int64_t(movie.size()) + c.lengthError);
  TestFolder folder;
  Outcome outcome = extractFile(folder, extractor_test::withFooter(c.programSize, movie, recorded));
  if (c.found) {
    EXPECT_EQ(outcome.result.status, ExtractStatus::Extracted);
    EXPECT_EQ(outcome.result.offset, c.programSize);
    EXPECT_EQ(outcome.written, movie);
  } else {
    EXPECT_EQ(outcome.result.status, ExtractStatus::NoMovie);
    EXPECT_FALSE(outcome.outputExists);
  }
}

// LengthOneShort puts a start counted back from the footer one byte past the signature.
// LengthBeyondTheFile records the movie's size plus 300,000, while only 200,000 program bytes
// precede the movie, so the start would lie before the file.
INSTANTIATE_TEST_SUITE_P(
    Cases, Footer,
    testing::Values(FooterCase{"Projector", 1'600'000, false, 0, true},
                    FooterCase{"CompressedMovie", 1'600'000, true, 0, true},
                    FooterCase{"MovieInTheHead", 200'000, false, 0, true},
                    FooterCase{"LengthOneShort", 1'600'000, false, -1, false},
                    FooterCase{"LengthBeyondTheFile", 200'000, false, 300'000, false},
                    FooterCase{"HugeLength", 200'000, false, 0xFFFFFFFFll - 4000, false}),
    [](const testing::TestParamInfo<FooterCase>& info) { return std::string(info.param.name); });

TEST(Footer, NotAFooterFallsBackToTheSearch) {
  // A packaged movie whose last eight bytes are not a footer.
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie();
  Bytes executable = extractor_test::withFooter(kPlayerStubSize, movie, 0x12345678);
  // One flipped bit in the first of the last eight bytes is enough to make them no footer.
  executable[executable.size() - 8] ^= 1;
  Outcome outcome = extractFile(folder, executable);
  EXPECT_EQ(outcome.result.offset, kPlayerStubSize);
  // The search has no recorded length to go by, so the output runs to the end of the file and
  // includes the eight trailing bytes.
  EXPECT_EQ(outcome.written, extractor_test::tailFrom(executable, kPlayerStubSize));
}

// A failed write leaves the folder as it was: no partial movie, no temporary
// file, an older movie of the same name untouched.
std::size_t diskSpace = 0;

// Grants what is left of diskSpace and uses it up: with 10 bytes left, a request for 25 gets 10
// and the next one gets 0.
std::size_t fullDisk(std::size_t requested) {
  std::size_t n = std::min(requested, diskSpace);
  diskSpace -= n;
  return n;
}

TEST(FailedWrite, DiskFullLeavesTheOldMovie) {
  TestFolder folder;
  Bytes old{'o', 'l', 'd'};
  std::string output = folder.write("out\\packaged.swf", old);
  std::string source = folder.write(
      "packaged.exe", extractor_test::packaged(kPlayerStubSize, extractor_test::sampleMovie()));
  diskSpace = 10;
  WriteLimit previous = setWriteLimit(fullDisk);
  Extraction result = MovieExtractor().extract(source, output);
  // The limit applies beyond this test, so it is put back before the checks, whatever they find.
  setWriteLimit(previous);
  EXPECT_EQ(result.status, ExtractStatus::WriteFailed);
  EXPECT_NE(result.error, 0u);
  EXPECT_EQ(extractor_test::readFile(output), old);
  EXPECT_EQ(folder.names("out\\"), std::vector<std::string>{"packaged.swf"});
}

TEST(FailedWrite, BlockedOrMissingTargetLeavesNothing) {
  TestFolder folder;
  std::string source = folder.write(
      "packaged.exe", extractor_test::packaged(kSaverStubSize, extractor_test::sampleMovie()));
  // A folder now has the output's name, so no file can take its place; the second output fails
  // because its parent folder does not exist.
  folder.makeFolder("out\\packaged.swf\\");
  for (const std::string& output :
       {folder.path("out\\packaged.swf"), folder.path("missing\\packaged.swf")}) {
    Extraction result = MovieExtractor().extract(source, output);
    EXPECT_EQ(result.status, ExtractStatus::WriteFailed) << output;
    EXPECT_NE(result.error, 0u);
  }
  // The listing would also show a leftover temporary file, and the blocking folder itself must
  // survive.
  EXPECT_EQ(folder.names("out\\"), std::vector<std::string>{"packaged.swf"});
  EXPECT_TRUE(folder.names("out\\packaged.swf\\").empty());
  EXPECT_FALSE(extractor_test::exists(folder.path("missing")));
}

TEST(Replace, ExistingMovieIsReplaced) {
  TestFolder folder;
  Bytes movie = extractor_test::sampleMovie();
  // The old file is filled with 500,000 'x' bytes, so any remainder after the new movie would make
  // the comparison fail.
  std::string output = folder.write("packaged.swf", Bytes(500'000, 'x'));
  std::string source =
      folder.write("packaged.exe", extractor_test::packaged(kPlayerStubSize, movie));
  EXPECT_EQ(MovieExtractor().extract(source, output).status, ExtractStatus::Extracted);
  EXPECT_EQ(extractor_test::readFile(output), movie);
}

}  // namespace
}  // namespace extractor
