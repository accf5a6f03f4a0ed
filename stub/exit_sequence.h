#pragma once

namespace birchlantern {

struct Program;
struct ProgramState;

// Deletes the temporary movie of packaged mode; a movie file the user opened
// by name (one ending in ".SWF") is never deleted.
void deleteTemporaryMovie(const ProgramState& s);

// The end of the program: the Flash window's procedure put back, the
// temporary movie deleted, the message loop told to stop.
void runExitSequence(Program& p);

}  // namespace birchlantern
