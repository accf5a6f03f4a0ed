#pragma once
#include <string>

namespace swfrender {

// Renders every movie of a reference folder (index.tsv beside the movies
// and their NAME.swf.png pictures) at the frame and size of its picture and
// prints, per movie and per category, the share of pixels within the
// tolerance and the share of movies that pass. Writes our pictures into
// writeDir when it is not empty. Returns the exit status.
int runConformance(const std::string& dir, const std::string& writeDir);

}  // namespace swfrender
