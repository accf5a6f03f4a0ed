#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "engine/fuzz/exercise.h"
#include "engine/fuzz/seed_movies.h"

namespace {

struct TagSpan {
  std::uint16_t code = 0;
  std::size_t start = 0, body = 0, end = 0;  // header, body, next tag
};

// The top-level tags of an uncompressed movie.
std::vector<TagSpan> tagsOf(const std::vector<std::uint8_t>& m) {
  std::vector<TagSpan> tags;
  std::size_t at = 8 + (5 + 4 * (m[8] >> 3) + 7) / 8 + 4;
  while (at + 2 <= m.size()) {
    TagSpan t;
    t.start = at;
    std::uint16_t v = static_cast<std::uint16_t>(m[at] | m[at + 1] << 8);
    t.code = v >> 6;
    std::size_t length = v & 0x3F;
    t.body = at + 2;
    if (length == 0x3F) {
      length = m[at + 2] | m[at + 3] << 8 | m[at + 4] << 16 | static_cast<std::size_t>(m[at + 5]) << 24;
      t.body += 4;
    }
    t.end = t.body + length;
    tags.push_back(t);
    at = t.end;
  }
  return tags;
}

// The movie with one tag's body cut to `keep` bytes, its length saying so.
std::vector<std::uint8_t> cutTag(const std::vector<std::uint8_t>& m, const TagSpan& t, std::size_t keep) {
  std::vector<std::uint8_t> out(m.begin(), m.begin() + static_cast<std::ptrdiff_t>(t.start));
  out.push_back(static_cast<std::uint8_t>((t.code << 6 | 0x3F) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(t.code >> 2));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(keep >> (8 * i)));
  out.insert(out.end(), m.begin() + static_cast<std::ptrdiff_t>(t.body),
             m.begin() + static_cast<std::ptrdiff_t>(t.body + keep));
  out.insert(out.end(), m.begin() + static_cast<std::ptrdiff_t>(t.end), m.end());
  return out;
}

}  // namespace

// The fuzzer's seeds play through, whole and with each morph and bitmap
// definition cut short at every byte, so that a cut lands in every field.
TEST(FuzzSeeds, EverySeedAndEveryCutOfItsDefinitionsPlaysThrough) {
  int cuts = 0;
  std::vector<std::vector<std::uint8_t>> movies = engine::fuzz::seedMovies();
  for (auto& m : engine::fuzz::bitmapSeedMovies()) movies.push_back(std::move(m));
  for (auto& m : engine::fuzz::scriptBitmapSeedMovies()) movies.push_back(std::move(m));
  const std::uint16_t cutCodes[] = {46, 84, 6, 8, 20, 21, 35, 36, 90};
  for (const std::vector<std::uint8_t>& movie : movies) {
    engine::fuzz::exerciseMovie(movie.data(), movie.size());
    for (const TagSpan& t : tagsOf(movie)) {
      if (std::find(std::begin(cutCodes), std::end(cutCodes), t.code) == std::end(cutCodes)) continue;
      for (std::size_t keep = 0; keep < t.end - t.body; ++keep, ++cuts) {
        std::vector<std::uint8_t> cut = cutTag(movie, t, keep);
        engine::fuzz::exerciseMovie(cut.data(), cut.size());
      }
    }
  }
  EXPECT_GT(cuts, 0);  // the seeds hold definitions to cut
}
