#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace swfrender {

// Paths are UTF-8; on Windows they are widened at the call.
bool readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);
// A movie's load of `url`, from the movie at `movie` (its path): the local
// file it names, read whole up to the engine's cap on a load.
bool readLocalUrl(std::string_view movie, std::string_view url, std::vector<std::uint8_t>& out);
// Writes a temporary file beside `path` and moves it over, so a failed
// write never leaves half a file.
bool writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& data, std::string& error);

}  // namespace swfrender
