/*
 * Builds the state and both forms of one run from its start context.
 */
#include "stub/program.h"

#include <utility>

namespace birchlantern {

Program::Program(StartContext start) : form1(*this), form2(*this) {
  state.start = std::move(start);
  // Read from the state, because start has been moved from.
  state.PackedMoviePath = state.start.ownPath;
}

}  // namespace birchlantern
