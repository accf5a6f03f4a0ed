/*
 * Plays a movie through the engine without drawing and gathers what it traces. traceMovie sets up
 * a TraceHost, loads the movie and ticks it. The host supplies both clocks, collects the lines and
 * serves the movie's loads from disk. runTrace prints one movie's output, while
 * runTraceConformance compares a folder of movies with their recorded traces and turns the share
 * that match into an exit code.
 */
#include "tools/swfrender/trace.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/player/player.h"
#include "tools/swfrender/files.h"

namespace swfrender {
namespace {

// The reference recordings' clock: 2002-10-28 21:24:04 UTC at load.
constexpr double kRecordingEpochMs = 1035840244000.123;
// Exit code for a conformance run that had a goal but no folder to measure, distinct from 0 for
// passed and 1 for missed.
constexpr int kSkipped = 77;

class TraceHost final : public engine::Host {
 public:
  std::string lines;
  double elapsedMs = 0;

  double nowMs() override { return elapsedMs; }
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  void trace(std::string_view line) override {
    // Bounded, so a movie tracing in an endless loop cannot fill memory.
    if (lines.size() < (64u << 20)) {
      // The limit is tested before appending, so the last line may run past 64 MiB; later lines
      // are dropped while the movie plays on.
      lines.append(line);
      lines += '\n';
    }
  }
  double epochMs() override { return kRecordingEpochMs + elapsedMs; }
  // The recordings served each movie from the root of a web folder.
  std::string url;
  std::string movieUrl() override { return url; }
  // Loads are read from beside the movie's real file.
  std::string path;
  bool readUrl(std::string_view wanted, std::vector<std::uint8_t>& out) override {
    return readLocalUrl(path, wanted, out);
  }
};

}  // namespace

bool traceMovie(const std::vector<std::uint8_t>& movie, const std::string& name, int frames, std::string& out,
                std::string& error, const std::string& path) {
  // Declared before the player, which holds a pointer to it, so the host is destroyed after the
  // player.
  TraceHost host;
  host.url = "/" + name;
  host.path = path;
  engine::Player player(&host);
  engine::LoadResult r = player.load(movie);
  if (!r.ok()) {
    error = r.message;
    return false;
  }
  // A movie at 25 frames a second gets 40 ms a tick; a rate of zero falls back to one second,
  // avoiding a division by zero.
  double frameMs = player.frameRate() > 0 ? 1000.0 / player.frameRate() : 1000.0;
  for (int i = 0; i < frames && !player.quitRequested(); ++i) {
    // The clock moves before the tick, so the first tick already sees one frame's time elapsed.
    host.elapsedMs += frameMs;
    player.advance();
  }
  out = std::move(host.lines);
  return true;
}

int runTrace(const std::string& path, int frames) {
  std::vector<std::uint8_t> bytes;
  std::string error, out;
  std::string name = std::filesystem::path(path).filename().string();
  if (!readFile(path, bytes, error) || !traceMovie(bytes, name, frames, out, error, path)) {
    std::fprintf(stderr, "swfrender: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

int runTraceConformance(const std::string& dir, double goal, bool verbose) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::printf("trace conformance: no folder at %s, skipped\n", dir.c_str());
    return goal > 0 ? kSkipped : 0;
  }
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    // The length test rules out a file named just ".swf"; movies without a recording beside them
    // are left out of the count.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".swf") == 0 && fs::exists(e.path().string() + ".trace", ec))
      names.push_back(name);
  }
  // Directory order is unspecified, so sorting keeps reports comparable between runs.
  std::sort(names.begin(), names.end());
  int passed = 0;
  for (const std::string& name : names) {
    std::vector<std::uint8_t> movie, expected;
    std::string error, out;
    // A file that can't be read or loaded counts as a mismatch, with its error printed beside the
    // name.
    bool ok = readFile(dir + "/" + name, movie, error) && readFile(dir + "/" + name + ".trace", expected, error) &&
              traceMovie(movie, name, 10, out, error, dir + "/" + name);
    bool match = ok && out == std::string(expected.begin(), expected.end());
    passed += match;
    if (verbose || !match) std::printf("%-50s %s%s%s\n", name.c_str(), match ? "match" : "DIFF", error.empty() ? "" : " ", error.c_str());
  }
  // With 45 of 60 matched this is 75.0; an empty folder gives 0, which misses any positive goal.
  double share = names.empty() ? 0 : 100.0 * passed / static_cast<double>(names.size());
  std::printf("\ntrace movies=%zu matched=%d share=%.1f%%\n", names.size(), passed, share);
  if (goal > 0 && share < goal) {
    std::printf("goal missed: %.1f%% match, below %.1f%%\n", share, goal);
    return 1;
  }
  return 0;
}

}  // namespace swfrender
