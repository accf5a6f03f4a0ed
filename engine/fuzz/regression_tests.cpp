/*
 * Plays each kept .swf file through exerciseMovie. Nothing is asserted about the result: an input
 * passes when the call returns without a crash.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/fuzz/exercise.h"

// Inputs the fuzzer once crashed on: each must now play through.
TEST(FuzzRegressions, EveryKeptInputPlaysThrough) {
  std::filesystem::path dir = std::filesystem::path(MARLOWVANE_SOURCE_DIR) / "engine/fuzz/regressions";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no kept inputs";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".swf") continue;
    std::ifstream f(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Adds the file's name to a failure that gtest reports while this input plays.
    SCOPED_TRACE(entry.path().filename().string());
    engine::fuzz::exerciseMovie(bytes.data(), bytes.size());
  }
}
