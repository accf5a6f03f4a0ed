/*
 * Scores the renderer against reference pictures listed in a tab-separated index. For each
 * complete row it reads the movie and its picture, renders at the picture's size and turns the
 * comparison into a share of matching pixels, which is added to the row's category and to the
 * total. A movie that cannot be read, decoded or rendered keeps share 0, so it counts as failing
 * and the run goes on. Goals are checked last, against the finished category scores.
 */
#include "tools/swfrender/conformance.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "tools/swfrender/files.h"
#include "tools/swfrender/frame.h"
#include "tools/swfrender/image.h"

namespace swfrender {
namespace {

// The reference test runner's rule: every channel within 3.
constexpr int kTolerance = 3;
// The status a check that could not run returns (ctest's SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

// Gives at least one field even for empty text, and keeps empty fields, so columns stay aligned:
// "a", tab, tab, "b" gives "a", "" and "b". Carriage returns are dropped, so files with Windows
// line ends split the same way.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == separator)
      fields.emplace_back();
    else if (c != '\r')
      fields.back() += c;
  }
  return fields;
}

// Running sums for one category or for the total; percentages are worked out when printed.
struct Score {
  int movies = 0, passed = 0;
  double pixelShare = 0;  // summed over movies
};

// Share of pixels within the tolerance; 0 when the sizes differ.
double compare(const Image& ours, const Image& ref) {
  if (ours.width != ref.width || ours.height != ref.height) return 0;
  std::size_t good = 0, n = static_cast<std::size_t>(ref.width) * static_cast<std::size_t>(ref.height);
  for (std::size_t i = 0; i < n; ++i) {
    bool ok = true;
    // Alpha is compared like the colours, and one channel out of range fails the whole pixel: 100
    // against 103 passes, against 104 does not.
    for (int c = 0; c < 4; ++c) ok &= std::abs(ours.rgba[i * 4 + c] - ref.rgba[i * 4 + c]) <= kTolerance;
    good += ok;
  }
  return n ? static_cast<double>(good) / static_cast<double>(n) : 0;
}

void printScore(const char* label, const Score& s) {
  std::printf("%-16s movies=%3d passed=%3d pass=%5.1f%% pixels=%6.2f%%\n", label, s.movies, s.passed,
              s.movies ? 100.0 * s.passed / s.movies : 0.0, s.movies ? 100.0 * s.pixelShare / s.movies : 0.0);
}

}  // namespace

int runConformance(const std::string& dir, const std::string& writeDir,
                   const std::map<std::string, double>& goals) {
  std::vector<std::uint8_t> indexBytes;
  std::string error;
  if (!readFile(dir + "/index.tsv", indexBytes, error)) {
    std::printf("conformance: no reference folder at %s, skipped\n", dir.c_str());
    // Without goals a missing folder is no failure; with goals the skipped status says that they
    // were not checked.
    return goals.empty() ? 0 : kSkipped;
  }
  std::vector<std::string> lines = split(std::string(indexBytes.begin(), indexBytes.end()), '\n');
  std::map<std::string, std::size_t> column;
  // lines[0] exists even for an empty index, since split never returns an empty list.
  std::vector<std::string> names = split(lines[0], '\t');
  for (std::size_t i = 0; i < names.size(); ++i) column[names[i]] = i;
  if (!column.count("name") || !column.count("category") || !column.count("ref_frame")) {
    std::fprintf(stderr, "conformance: %s/index.tsv lacks the name, category or ref_frame column\n", dir.c_str());
    return 1;
  }
  std::map<std::string, Score> categories;
  Score total;
  for (std::size_t l = 1; l < lines.size(); ++l) {
    std::vector<std::string> f = split(lines[l], '\t');
    // Skips rows with missing fields, such as the empty one after the last line end, so the
    // lookups below stay in range.
    if (f.size() < names.size()) continue;
    const std::string& name = f[column["name"]];
    const std::string& category = f[column["category"]];
    const std::string& refFrame = f[column["ref_frame"]];
    bool needsScript = column.count("needs_script") && f[column["needs_script"]] == "1";
    // A movie with script shows the state after 10 ticks, as does a
    // scriptless one at its ref_frame (10 mod frames, plus 1).
    int frame = std::atoi(refFrame.c_str());
    // Frame numbers start at 1, so 11 is the state after 10 advances. atoi gives 0 for an empty or
    // non-numeric field, which lands here too.
    if (frame <= 0 || needsScript) frame = 11;
    std::vector<std::uint8_t> movie, png;
    Image ref, ours;
    double share = 0;
    std::string why;
    if (!readFile(dir + "/" + name + ".swf", movie, why) || !readFile(dir + "/" + name + ".swf.png", png, why) ||
        !decodePng(png, ref, why)) {
      // counted as failing
    } else {
      FrameRequest request;
      request.frame = frame;
      request.path = dir + "/" + name + ".swf";
      request.width = ref.width;
      request.height = ref.height;
      if (renderFrame(movie, request, ours, why)) {
        share = compare(ours, ref);
        // A failed write leaves its message for the line printed below but does not change the
        // score.
        if (!writeDir.empty()) writeFileReplacing(writeDir + "/" + name + ".png", encodePng(ours), why);
      }
    }
    // An exact comparison works here: the share is good / n, which is 1.0 just when the two counts
    // are equal.
    bool pass = share == 1.0;
    std::printf("%-40s %-14s pixels=%7.3f%% %s%s%s\n", name.c_str(), category.c_str(), 100 * share,
                pass ? "pass" : "FAIL", why.empty() ? "" : " ", why.c_str());
    for (Score* s : {&categories[category], &total}) {
      ++s->movies;
      s->passed += pass;
      s->pixelShare += share;
    }
  }
  std::printf("\n");
  for (const auto& [category, score] : categories) printScore(category.c_str(), score);
  printScore("total", total);
  int status = 0;
  for (const auto& [category, percent] : goals) {
    // A goal for a category without movies creates an empty score, which counts as 0 percent and
    // so misses a goal above 0.
    const Score& s = categories[category];
    double pass = s.movies ? 100.0 * s.passed / s.movies : 0;
    if (pass < percent) {
      std::printf("goal missed: %s passes %.1f%%, below %.1f%%\n", category.c_str(), pass, percent);
      status = 1;
    }
  }
  return status;
}

}  // namespace swfrender
