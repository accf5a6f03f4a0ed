#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace swfrender {

// Paths are UTF-8; on Windows they are widened at the call.
bool readFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);
// Writes a temporary file beside `path` and moves it over, so a failed
// write never leaves half a file.
bool writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& data, std::string& error);

}  // namespace swfrender
