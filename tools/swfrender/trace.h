#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace swfrender {

// Plays a movie without drawing, as the reference players recorded their
// trace output: loaded, then `frames` ticks, or until fscommand("quit").
// Returns every trace line, each ending in "\n".
// `name` is the movie's file name, which its _url ends in; `path` is where
// the file is, which the movie's loads are read beside.
bool traceMovie(const std::vector<std::uint8_t>& movie, const std::string& name, int frames, std::string& out,
                std::string& error, const std::string& path = {});

int runTrace(const std::string& path, int frames);

// Runs every NAME.swf of a folder that has a NAME.swf.trace and prints per
// movie whether the output matches byte for byte, and the share that do.
// Returns 1 when that share is below `goal` percent.
int runTraceConformance(const std::string& dir, double goal, bool verbose);

}  // namespace swfrender
