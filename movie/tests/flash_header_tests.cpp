/*
 * Checks what getFlashHeader reports for movies built in memory by MovieWriter and written to a
 * temporary folder, and checks the two bit-text helpers. Good movies must give back the fields
 * they were written with; missing, foreign and locked files must give a status with the other
 * fields zero. Two readers are compared: the main one logs a locked file and takes the path whole,
 * the saver's logs nothing and stops at the path's first zero. Locks are real ones, held through a
 * second handle while the header is read.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "movie/flash_header.h"
#include "movie/in_file.h"
#include "movie/tests/temp_folder.h"
#include "platform/text/wide.h"
#include "tools/swfwriter/movie_writer.h"

using namespace movie;
using swfwriter::MovieWriter;

namespace {

struct HeaderCase {
  const char* name;
  MovieWriter::Header header;
  // How often showFrame is called. Where the fourth header value is -1, the expected frameCount is
  // this number; where it is 40000, one frame is written and 40000 is still expected.
  int frames;
  // In pixels, while the header's rectangle is in twips, 20 to a pixel: 11000 gives 550, and 59
  // gives 2 because the rest is dropped.
  std::int32_t width, height;
  // The whole part of an 8.8 fixed-point rate: 0x0C80 is 12.5 and reads as 12, 0x0080 is 0.5 and
  // reads as 0.
  std::int16_t frameRate;
  // Unsigned, as 40000 does not fit a signed 16-bit value.
  std::uint16_t frameCount;
};

// Each case differs in the field it is about; colours and counts are distinct
// so that a field read at a wrong offset shows.
const HeaderCase kHeaders[] = {
    {"Stage550x400NeedsNineRectangleBytes", {6, {0, 11000, 0, 8000}, 24 << 8, -1}, 3, 550, 400, 24, 3},
    {"NoRectangleBitsTakeOneByte", {7, {0, 0, 0, 0}, 30 << 8, -1, 0}, 2, 0, 0, 30, 2},
    {"FractionalRateIsTruncated", {8, {0, 2000, 0, 1000}, 0x0C80, -1}, 1, 100, 50, 12, 1},
    {"RateBelowOneIsZero", {9, {0, 2000, 0, 1000}, 0x0080, -1}, 1, 100, 50, 0, 1},
    {"LargeFrameCount", {6, {0, 2000, 0, 1000}, 12 << 8, 40000}, 1, 100, 50, 12, 40000},
    {"TwipsAreTruncatedToPixels", {6, {0, 30, 0, 59}, 12 << 8, -1}, 1, 1, 2, 12, 1},
    {"WidestRectangle", {6, {0, 0x3FFFFFFF, 0, 0x20000000}, 12 << 8, -1}, 1, 0x3FFFFFFF / 20,
     0x20000000 / 20, 12, 1},
};

class HeaderTest : public testing::TestWithParam<HeaderCase> {
 protected:
  TempFolder folder;
  ErrorLog log = ErrorLog::inFolder(folder.path());
};

TEST_P(HeaderTest, ReadsTheFieldsTheMovieWasWrittenWith) {
  const HeaderCase& c = GetParam();
  MovieWriter w(c.header);
  // Three different bytes, so that swapped or shifted colour fields cannot pass.
  w.backgroundColor({0x12, 0x34, 0x56});
  for (int i = 0; i < c.frames; ++i) w.showFrame();
  Bytes movie = w.bytes();
  std::string path = folder.file("movie.swf");
  writeFile(path, movie);

  FlashHeader h = getFlashHeader(path, mainReader(log));
  EXPECT_EQ(h.Status, status::Read);
  EXPECT_EQ(h.Width, c.width);
  EXPECT_EQ(h.Height, c.height);
  EXPECT_EQ(h.FrameRate, c.frameRate);
  EXPECT_EQ(h.FrameCount, c.frameCount);
  EXPECT_EQ(h.Version, c.header.version);
  // The movie is uncompressed, so its declared length is the size of the file.
  EXPECT_EQ(h.FileLength, static_cast<std::int32_t>(movie.size()));
  EXPECT_EQ(h.BackRed, 0x12);
  EXPECT_EQ(h.BackGreen, 0x34);
  EXPECT_EQ(h.BackBlue, 0x56);
  EXPECT_TRUE(logEntries(log.path).empty());
}

INSTANTIATE_TEST_SUITE_P(Movies, HeaderTest, testing::ValuesIn(kHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FlashHeader, RectangleOf550x400IsNineBytesLong) {
  // nbits 15: the rate, count and colour stand at 17-18, 19-20 and 23-25.
  MovieWriter w({6, {0, 11000, 0, 8000}, 0x1980, 777});
  w.backgroundColor({1, 2, 3});
  Bytes movie = w.bytes();
  // The top five bits of byte 8 give the width of each rectangle field. With 15, the rectangle
  // takes 5 + 4 * 15 = 65 bits, which round up to nine bytes, 8 to 16.
  ASSERT_EQ(movie[8] >> 3, 15);
  // The rate is little-endian: byte 17 holds the fraction 0x80 and byte 18 the whole part 0x19.
  ASSERT_EQ(movie[18], 0x19);
  ASSERT_EQ(movie[19] | movie[20] << 8, 777);
  // Bytes 21 and 22 are the tag's own header, so its body begins at 23.
  ASSERT_EQ(movie[23], 1);
  TempFolder folder;
  writeFile(folder.file("a.swf"), movie);
  FlashHeader h = getFlashHeader(folder.file("a.swf"), mainReader(ErrorLog::none()));
  EXPECT_EQ(h.FrameRate, 0x19);
  EXPECT_EQ(h.FrameCount, 777);
  EXPECT_EQ(h.BackRed, 1);
}

// The reader does not look at the tag code: the first three body bytes of tag 777 come back as
// red, green and blue, and the fourth is ignored.
TEST(FlashHeader, ColourIsTheFirstTagsBodyWhateverTheTag) {
  MovieWriter w;
  w.tag(777, {0x11, 0x22, 0x33, 0x44});
  TempFolder folder;
  writeFile(folder.file("a.swf"), w.bytes());
  FlashHeader h = getFlashHeader(folder.file("a.swf"), mainReader(ErrorLog::none()));
  EXPECT_EQ(h.Status, status::Read);
  EXPECT_EQ(h.BackRed, 0x11);
  EXPECT_EQ(h.BackGreen, 0x22);
  EXPECT_EQ(h.BackBlue, 0x33);
}

// A short file is no error. Version and width lie before the cut and are still right, while rate,
// count and colour come out as 0 and the status stays Read.
TEST(FlashHeader, FileEndingInsideTheHeaderReadsZerosBeyondItsEnd) {
  Bytes movie = MovieWriter({9, {0, 11000, 0, 8000}, 12 << 8, 5}).bytes();
  movie.resize(17);  // cut inside the frame rate
  TempFolder folder;
  writeFile(folder.file("cut.swf"), movie);
  FlashHeader h = getFlashHeader(folder.file("cut.swf"), mainReader(ErrorLog::inFolder(folder.path())));
  EXPECT_EQ(h.Status, status::Read);
  EXPECT_EQ(h.Version, 9);
  EXPECT_EQ(h.Width, 550);
  EXPECT_EQ(h.FrameRate, 0);
  EXPECT_EQ(h.FrameCount, 0);
  EXPECT_EQ(h.BackRed, 0);
  EXPECT_EQ(folder.names(), std::vector<std::string>{"cut.swf"});  // nothing logged
}

struct StatusCase {
  const char* name;
  enum { Missing, Folder, Content } kind;
  // Written to disk for the kind Content; the other kinds leave it empty.
  Bytes content;
  std::int16_t status;
};

const StatusCase kStatuses[] = {
    {"MissingFile", StatusCase::Missing, {}, status::NoFile},
    {"FolderIsNoFile", StatusCase::Folder, {}, status::NoFile},
    {"EmptyFile", StatusCase::Content, {}, status::NotSwf},
    {"TwoBytes", StatusCase::Content, bytesOf("FW"), status::NotSwf},
    {"CompressedMovie", StatusCase::Content, MovieWriter().bytes(true), status::NotSwf},
    {"OtherFile", StatusCase::Content, bytesOf("GIF89a and so on"), status::NotSwf},
};

class StatusTest : public testing::TestWithParam<StatusCase> {};

// The log would go into the same folder as the file, so the last check shows that neither a
// missing file nor a foreign one counts as an error worth logging.
TEST_P(StatusTest, GivesTheStatusWithAllOtherFieldsZeroAndLogsNothing) {
  const StatusCase& c = GetParam();
  TempFolder folder;
  std::string path = folder.file("x.swf");
  if (c.kind == StatusCase::Folder) CreateDirectoryW(platform::widen(path).c_str(), nullptr);
  if (c.kind == StatusCase::Content) writeFile(path, c.content);

  FlashHeader h = getFlashHeader(path, mainReader(ErrorLog::inFolder(folder.path())));
  EXPECT_EQ(h.Status, c.status);
  EXPECT_EQ(h.Width, 0);
  EXPECT_EQ(h.Height, 0);
  EXPECT_EQ(h.FrameCount, 0);
  EXPECT_EQ(h.FileLength, 0);
  EXPECT_EQ(h.Version, 0);
  EXPECT_FALSE(isFile(folder.file("Marlowvane.log")));
}

INSTANTIATE_TEST_SUITE_P(Files, StatusTest, testing::ValuesIn(kStatuses),
                         [](const auto& info) { return std::string(info.param.name); });

// Another holder of the file either denies all sharing or locks its bytes.
class LockedFile {
 public:
  enum Kind { Exclusive, ByteRangeLock };
  // Exclusive shares nothing, so another open of the file fails. ByteRangeLock lets others open
  // it, and it is their reads that the lock should stop. This way both the open and the read path
  // of the code under test meet a failure.
  LockedFile(const std::string& path, Kind kind) {
    handle_ = CreateFileW(platform::widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                          kind == Exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    OVERLAPPED all{};
    if (kind == ByteRangeLock) {
      // Locks 1 MB from offset 0, the offset in the zeroed OVERLAPPED; a range may reach past the
      // end of the file. FAIL_IMMEDIATELY makes a conflict return false instead of waiting.
      locked_ = LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1 << 20, 0, &all);
    }
  }
  // Closing the handle also releases the byte-range lock.
  ~LockedFile() { CloseHandle(handle_); }
  // For Exclusive no lock is tried and locked_ keeps its initial true, so the handle alone
  // decides.
  bool held() const { return handle_ != INVALID_HANDLE_VALUE && locked_; }

 private:
  HANDLE handle_;
  bool locked_ = true;
};

// Tries to read one byte through a handle of its own, because the handle that owns a lock may
// still read.
bool lockStopsReads(const std::string& path) {
  HANDLE h = CreateFileW(platform::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  char byte;
  DWORD got = 0;
  bool read = ReadFile(h, &byte, 1, &got, nullptr);
  CloseHandle(h);
  return !read;
}

class LockedTest : public testing::TestWithParam<LockedFile::Kind> {};

TEST_P(LockedTest, LockedFileGivesStatusTwoAndOneLogEntry) {
  TempFolder folder;
  std::string path = folder.file("locked.swf");
  writeFile(path, MovieWriter().bytes());
  ErrorLog log = ErrorLog::inFolder(folder.path());
  // Must come after writeFile, which could not open the file once it is held.
  LockedFile lock(path, GetParam());
  ASSERT_TRUE(lock.held());
  if (GetParam() == LockedFile::ByteRangeLock && !lockStopsReads(path)) {
    GTEST_SKIP() << "byte-range locks do not stop reads here (Wine keeps them advisory)";
  }

  FlashHeader h = getFlashHeader(path, mainReader(log));
  EXPECT_EQ(h.Status, status::Error);
  EXPECT_EQ(h.Width, 0);
  EXPECT_EQ(h.Version, 0);
  auto entries = logEntries(log.path);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].first.find("getFlashHeader 发生错误： "), std::string::npos);
  // Compares just the start, as the system's message follows the number. Sharing and lock
  // violations both map to 70, so one check serves both kinds.
  EXPECT_EQ(entries[0].second.rfind("\t70", 0), 0u);  // permission denied

  // The screen saver's reader says the same and keeps no log.
  EXPECT_EQ(getFlashHeader(path, saverReader()).Status, status::Error);
  EXPECT_EQ(logEntries(log.path).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedTest,
                         testing::Values(LockedFile::Exclusive, LockedFile::ByteRangeLock));

// The length 5 keeps the zero inside the string. The saver's reader then opens a.swf, while the
// main reader looks for the whole name and finds no file.
TEST(FlashHeader, SaverReaderCutsThePathAtItsFirstZero) {
  TempFolder folder;
  writeFile(folder.file("a.swf"), MovieWriter().bytes());
  std::string path = folder.file("a.swf") + std::string("\0junk", 5);
  EXPECT_EQ(getFlashHeader(path, saverReader()).Status, status::Read);
  EXPECT_EQ(getFlashHeader(path, mainReader(ErrorLog::none())).Status, status::NoFile);
}

struct BitsCase {
  const char* bits;
  std::int32_t value;
};

// An empty text counts as 0, and 31 ones are the largest value that fits the signed result.
TEST(BitText, Bin2DecReadsBinaryDigits) {
  const BitsCase cases[] = {
      {"", 0}, {"0", 0}, {"101", 5}, {"00000101", 5}, {"1111111111111111111111111111111", INT32_MAX},
  };
  for (const BitsCase& c : cases) EXPECT_EQ(Bin2Dec(c.bits, ErrorLog::none()), c.value) << c.bits;
}

// Other characters give number 13 and 32 ones give 6, since they no longer fit 31 bits; both
// return -1. Each case gets a new folder, so its log must hold exactly one entry.
TEST(BitText, Bin2DecLogsWhatItCannotRead) {
  struct Bad {
    const char* bits;
    const char* number;
  } cases[] = {{"12", "\t13"}, {"1x", "\t13"}, {"11111111111111111111111111111111", "\t6"}};
  for (const Bad& c : cases) {
    TempFolder folder;
    ErrorLog log = ErrorLog::inFolder(folder.path());
    EXPECT_EQ(Bin2Dec(c.bits, log), -1) << c.bits;
    auto entries = logEntries(log.path);
    ASSERT_EQ(entries.size(), 1u) << c.bits;
    EXPECT_NE(entries[0].first.find("Bin2Dec 发生错误： "), std::string::npos);
    EXPECT_EQ(entries[0].second.rfind(c.number, 0), 0u) << entries[0].second;
  }
}

// Goes through all 256 byte values, so the leading zeros and the way back through Bin2Dec are both
// covered.
TEST(BitText, Dec2BinGivesEightDigits) {
  for (unsigned v = 0; v < 256; ++v) {
    std::string bits = Dec2Bin(static_cast<std::uint8_t>(v));
    ASSERT_EQ(bits.size(), 8u);
    EXPECT_EQ(Bin2Dec(bits, ErrorLog::none()), static_cast<std::int32_t>(v));
  }
  EXPECT_EQ(Dec2Bin(0), "00000000");
  EXPECT_EQ(Dec2Bin(5), "00000101");
  EXPECT_EQ(Dec2Bin(255), "11111111");
}

}  // namespace
