#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A whole local file (a UTF-8 path, opened with the wide calls so any
// folder name works), read as it comes and refused once it passes `cap`.
bool readLocalFile(const std::string& path, std::size_t cap, std::vector<std::uint8_t>& out);

}  // namespace platform
