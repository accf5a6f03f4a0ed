#pragma once

namespace birchlantern {

struct Program;

// The start-up sequence (Form1's Load), also run again by ReturnPlay: decides
// between packaged and plain-player mode, hands a file over to a running
// instance, offers the file-type registration and opens the movie. False
// when the program is to end now.
bool startUp(Program& p);

}  // namespace birchlantern
