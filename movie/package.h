#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "movie/note.h"
#include "movie/paths.h"

namespace movie {

// Builds a packaged movie: the stub file stubName (Birchlantern.exe or
// Dunmoss.scr) from the program folder, byte for byte, then the source movie
// after its note was written into it. The output is written whole or not at
// all; an older file there is replaced only by a complete new one. An output
// path that names the source movie itself is refused, so the source is never
// lost; so is the stub file itself. Errors are logged as "Swf2Exe()" in the program folder's log.
bool Swf2Exe(const std::string& source, const std::string& output, const MovieNote& note,
             const std::string& stubName, const std::string& programFolder = ProgramFolder());

// The movie a packaged file carries at offset stubSize, copied into a new file
// in the system's temporary folder; its path, or nothing when the file holds
// no movie there (shorter than stubSize, or no "FWS" at it) or the copy
// cannot be written.
std::optional<std::string> extractPackagedMovie(const std::string& packagedFile,
                                                std::uint32_t stubSize);

}  // namespace movie
