#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "extractor/replacement_file.h"
#include "extractor/tests/fixtures.h"
#include "platform/text/wide.h"

namespace extractor {
namespace {

using extractor_test::Bytes;
using extractor_test::TestFolder;

struct Case {
  const char* name;
  bool oldFile;
  bool commit;
};

class Replacement : public testing::TestWithParam<Case> {};

// The folder holds the old file or the whole new one, and nothing else,
// whether the replacement is committed or dropped half-way.
TEST_P(Replacement, LeavesTheOldFileOrTheWholeNewOne) {
  TestFolder folder;
  Bytes old{'o', 'l', 'd'};
  Bytes fresh(300'000, 'n');
  if (GetParam().oldFile) folder.write("movie.swf", old);
  {
    ReplacementFile file;
    ASSERT_EQ(file.create(folder.path("movie.swf")), 0u);
    ASSERT_EQ(file.write(std::span(fresh).first(1000)), 0u);
    ASSERT_EQ(file.write(std::span(fresh).subspan(1000)), 0u);
    if (GetParam().commit) {
      ASSERT_EQ(file.commit(), 0u);
    }
  }
  Bytes expected = GetParam().commit ? fresh : GetParam().oldFile ? old : Bytes{};
  EXPECT_EQ(extractor_test::readFile(folder.path("movie.swf")), expected);
  std::vector<std::string> names = folder.names();
  EXPECT_EQ(names.size(), expected.empty() ? 0u : 1u) << testing::PrintToString(names);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Replacement,
    testing::Values(Case{"NewCommitted", false, true}, Case{"NewDropped", false, false},
                    Case{"ReplacingCommitted", true, true}, Case{"ReplacingDropped", true, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The child writes half a movie and is killed; the system then removes the
// file. The path is fixed, since the child runs this test afresh.
TEST(ReplacementDeathTest, ProgramDyingHalfWayLeavesNoFile) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::string path = platform::narrow(temp) + "harrowsifter-dying.swf";
  DeleteFileW(platform::widen(path).c_str());
  EXPECT_EXIT(
      {
        ReplacementFile file;
        file.create(path);
        file.write(Bytes(100'000, 'h'));
        if (extractor_test::exists(path)) TerminateProcess(GetCurrentProcess(), 7);
      },
      testing::ExitedWithCode(7), "");
  EXPECT_FALSE(extractor_test::exists(path));
}

}  // namespace
}  // namespace extractor
