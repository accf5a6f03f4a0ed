#pragma once
#include <map>
#include <string>

namespace swfrender {

// Renders every movie of a reference folder (index.tsv beside the movies
// and their NAME.swf.png pictures) at the frame and size of its picture and
// prints, per movie and per category, the share of pixels within the
// tolerance and the share of movies that pass. Writes our pictures into
// writeDir when it is not empty. Returns the exit status: 1 when a category
// of `goals` passes fewer movies than its percentage.
int runConformance(const std::string& dir, const std::string& writeDir,
                   const std::map<std::string, double>& goals);

}  // namespace swfrender
