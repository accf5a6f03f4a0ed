/*
 * Runs the command line tool: the platform's entry point hands its arguments as UTF-8 strings to
 * run, which parses them all before it starts any work. One mode is then chosen in a fixed order,
 * with the two conformance runs first because they need no movie, and a plain picture last. The
 * chosen function does the reading, the work and the writing, and its return value becomes the
 * exit status, 0 for success. Messages about errors go to stderr.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/swf/tags.h"
#include "tools/swfrender/audio.h"
#include "tools/swfrender/bench.h"
#include "tools/swfrender/conformance.h"
#include "tools/swfrender/files.h"
#include "tools/swfrender/frame.h"
#include "tools/swfrender/image.h"
#include "tools/swfrender/trace.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace swfrender {
namespace {

const char kUsage[] =
    "usage: swfrender MOVIE -o OUT.png [--frame N] [--size WxH] [--quality low|high]\n"
    "       swfrender --audio OUT.wav --frames N MOVIE\n"
    "       swfrender --info MOVIE\n"
    "       swfrender --bench K MOVIE [--size WxH] [--quality low|high] [--floor]\n"
    "       swfrender --conformance DIR [--write OUTDIR] [--goal CATEGORY=PERCENT]...\n"
    "       swfrender --trace [--frames N] MOVIE\n"
    "       swfrender --trace-conformance DIR [--goal PERCENT] [--verbose]\n";

// Returns the failing exit status, so a caller can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "swfrender: %s\n", message.c_str());
  return 1;
}

// Reads "640x480" as 640 and 480, with x or X between. w and h are set only when the whole text is
// valid, so a refused size leaves them as they were.
bool parseSize(const std::string& s, int& w, int& h) {
  char* end = nullptr;
  long a = std::strtol(s.c_str(), &end, 10);
  // end equal to the start means that no digits were found.
  if (end == s.c_str() || (*end != 'x' && *end != 'X')) return false;
  const char* rest = end + 1;
  long b = std::strtol(rest, &end, 10);
  // *end refuses trailing text, as in "640x480px". A number too big for long comes back as its
  // limit, which the range test refuses.
  if (end == rest || *end || a <= 0 || b <= 0 || a > 65535 || b > 65535) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

// Accepts a whole number from 1 to 100000000 and leaves n alone otherwise. As 0 is refused, a
// count of 0 can stand for "not given".
bool parseCount(const std::string& s, int& n) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str() || *end || v < 1 || v > 100000000) return false;
  n = static_cast<int>(v);
  return true;
}

int info(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!readFile(path, bytes, error)) return fail(error);
  engine::Player player;
  // Loads directly rather than through openMovie, so a movie with an empty stage can still be
  // described.
  engine::LoadResult r = player.load(bytes);
  if (!r.ok()) return fail(path + ": " + r.message);
  const engine::swf::Movie& m = *player.movie();
  std::printf("version: %d\ncompressed: %s\nstage: %d x %d\nrate: %g\nframes: %u\n", m.header.version,
              m.header.compressed ? "yes" : "no", player.stageWidth(), player.stageHeight(),
              static_cast<double>(m.header.frameRate), static_cast<unsigned>(m.header.frameCount));
  std::string tags;
  // tagsUsed is indexed by tag code, so the list comes out in code order, not in the order of the
  // file.
  for (std::uint16_t code = 0; code < m.tagsUsed.size(); ++code) {
    if (!m.tagsUsed[code]) continue;
    const char* name = engine::swf::tag::name(code);
    if (!tags.empty()) tags += ", ";
    // A code without a known name is shown by number, such as Tag300.
    tags += name ? name : "Tag" + std::to_string(code);
  }
  std::printf("tags: %s\n", tags.c_str());
  std::printf("parsed: %zu bytes in memory, %.2f times the file\n", m.bytes(),
              static_cast<double>(m.bytes()) / static_cast<double>(bytes.size()));
  // A load can succeed and still carry a message.
  if (!r.message.empty()) std::printf("note: %s\n", r.message.c_str());
  return 0;
}

int render(const std::string& path, const std::string& out, const FrameRequest& request) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!readFile(path, bytes, error)) return fail(error);
  Image image;
  // A copy, because the request is const and has to learn the movie's path before its loads can be
  // found.
  FrameRequest beside = request;
  beside.path = path;
  if (!renderFrame(bytes, beside, image, error)) return fail(path + ": " + error);
  if (!writeFileReplacing(out, encodePng(image), error)) return fail(error);
  return 0;
}

int audio(const std::string& path, const std::string& out, int frames) {
  std::vector<std::uint8_t> bytes, wav;
  std::string error;
  if (!readFile(path, bytes, error)) return fail(error);
  if (!renderAudio(bytes, frames, wav, error)) return fail(path + ": " + error);
  if (!writeFileReplacing(out, wav, error)) return fail(error);
  return 0;
}

// Options may come in any order, and a repeated one overrides the earlier value, except that goals
// for different categories add up.
int run(const std::vector<std::string>& args) {
  std::string movie, out, conformance, writeDir, audioOut;
  bool framesGiven = false;
  std::map<std::string, double> goals;
  FrameRequest request;
  bool showInfo = false, floor = false, trace = false, verbose = false;
  int benchFrames = 0, traceFrames = 10;
  std::string traceDir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option that lacks its value fails its own test below and ends in the usage text.
    bool hasValue = i + 1 < args.size();
    if (a == "-o" && hasValue) {
      out = args[++i];
    } else if (a == "--frame" && hasValue) {
      if (!parseCount(args[++i], request.frame)) return fail("--frame takes a frame number from 1");
    } else if (a == "--size" && hasValue) {
      if (!parseSize(args[++i], request.width, request.height)) return fail("--size takes WxH, e.g. 640x480");
    } else if (a == "--quality" && hasValue) {
      std::string q = args[++i];
      if (q != "low" && q != "high") return fail("--quality takes low or high");
      request.quality = q == "low" ? engine::Quality::Low : engine::Quality::High;
    } else if (a == "--audio" && hasValue) {
      audioOut = args[++i];
    } else if (a == "--floor") {
      floor = true;
    } else if (a == "--info") {
      showInfo = true;
    } else if (a == "--bench" && hasValue) {
      if (!parseCount(args[++i], benchFrames)) return fail("--bench takes a frame count from 1");
    } else if (a == "--conformance" && hasValue) {
      conformance = args[++i];
    } else if (a == "--goal" && hasValue) {
      std::string g = args[++i];
      std::size_t eq = g.find('=');
      // "scripts=90" stores 90 under "scripts", and a bare "75" stores 75 under the empty name.
      // "=90" is refused because its empty name would be taken for the bare form.
      if (eq == 0) return fail("--goal takes CATEGORY=PERCENT, or PERCENT for traces");
      if (eq == std::string::npos)
        goals[""] = std::atof(g.c_str());
      else
        goals[g.substr(0, eq)] = std::atof(g.c_str() + eq + 1);
    } else if (a == "--trace") {
      trace = true;
    } else if (a == "--frames" && hasValue) {
      if (!parseCount(args[++i], traceFrames)) return fail("--frames takes a frame count from 1");
      framesGiven = true;
    } else if (a == "--trace-conformance" && hasValue) {
      traceDir = args[++i];
    } else if (a == "--verbose") {
      verbose = true;
    } else if (a == "--write" && hasValue) {
      // The first word without a dash is the movie; a second one falls through to the usage text.
      writeDir = args[++i];
    } else if (!a.empty() && a[0] != '-' && movie.empty()) {
      movie = a;
    } else {
      std::fputs(kUsage, stderr);
      return 1;
    }
  }
  if (!conformance.empty()) return runConformance(conformance, writeDir, goals);
  // The bare percentage is the goal here, 0 when none was given.
  if (!traceDir.empty()) return runTraceConformance(traceDir, goals.count("") ? goals[""] : 0, verbose);
  if (movie.empty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  if (showInfo) return info(movie);
  if (trace) return runTrace(movie, traceFrames);
  if (!audioOut.empty()) {
    // traceFrames has a default of 10 meant for traces, so its value cannot show whether a count
    // was given; framesGiven can.
    if (!framesGiven) return fail("--audio needs --frames N");
    return audio(movie, audioOut, traceFrames);
  }
  // A size that was not given is still 0 by 0 here, which openMovie takes as the stage size.
  if (benchFrames) return runBench(benchFrames, movie, request.width, request.height, request.quality, floor);
  if (out.empty()) return fail("no output file given (-o OUT.png)");
  return render(movie, out, request);
}

}  // namespace
}  // namespace swfrender

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    // With length -1 the count includes the terminator, so the string gets n - 1 characters: "abc"
    // gives n = 4 and length 3. The second call's terminator lands on the string's own. A failed
    // conversion gives an empty argument.
    int n = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, s.data(), n, nullptr, nullptr);
    args.push_back(s);
  }
  return swfrender::run(args);
}
#else
int main(int argc, char** argv) { return swfrender::run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
