#pragma once
#include <string>
#include <utility>

#include "movie/error_log.h"

namespace movie {

// The main program and the player stub read movies by one set of rules; the
// screen saver's readers differ in three points, given here.
struct ReaderRules {
  ErrorLog log;                     // none: errors are silent (no entry, no message in Note)
  bool cutPathAtNul = false;        // use the path only up to its first zero character
  bool nameDropsFourChars = false;  // default name: the file name less its last four characters
};

inline ReaderRules mainReader(ErrorLog log = ErrorLog::ofProgram()) { return {std::move(log)}; }
inline ReaderRules saverReader() { return {ErrorLog::none(), true, true}; }

}  // namespace movie
