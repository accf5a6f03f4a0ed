#pragma once
#include <cstdint>
#include <string>

namespace birchlantern {

// A file carries a movie only when it is longer than the stub by more than
// this: a few stray bytes behind a bare stub leave it the plain player.
inline constexpr std::uint64_t kPackagedSlack = 30;

// Whether a file of this size is a packaged movie rather than the stub alone.
bool isPackagedSize(std::uint64_t fileSize);

// The size of the file at path, 0 when it cannot be read.
std::uint64_t fileSizeOf(const std::string& path);

// Cuts the movie out of a packaged executable into a fresh temporary file;
// its path, or "0" when the file holds no movie where one must begin.
std::string Exe2Swf(const std::string& executable);

}  // namespace birchlantern
