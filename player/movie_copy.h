#pragma once
#include <string>

namespace marlowvane {

// Copies the open movie to another file (the target replaced whole or left
// as it was). Returns "" on success, else the message to show: the target
// is the movie itself, or the movie cannot be read, or the target cannot be
// written.
std::string copyMovie(const std::string& source, const std::string& target);

}  // namespace marlowvane
