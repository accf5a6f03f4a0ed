/*
 * Passes each libFuzzer input to exerciseMovie and returns 0 for it.
 */
#include "engine/fuzz/exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::fuzz::exerciseMovie(data, size);
  return 0;
}
