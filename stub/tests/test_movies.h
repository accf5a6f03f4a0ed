#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "movie/tests/temp_folder.h"

// Movies for the stub's tests, made with the project's SWF writer.
struct MovieSpec {
  int width = 200, height = 100;  // pixels
  int frames = 2;
  int rate = 12;
  bool compressed = false;
};

Bytes makeMovie(const MovieSpec& spec);

// A file that begins like a stub of exactly its size, followed by `tail`.
Bytes packaged(const Bytes& stub, const Bytes& tail);
// Stand-in stub bytes for in-process tests: the stub size of zero bytes.
Bytes zeroStub(std::size_t size);
