#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace movie {

// Replaces (or creates) the file at path with content: the bytes go to a
// temporary file in the same folder, which is then moved over the target, so
// at any moment the folder holds the old file or the complete new one. The
// temporary file is removed when anything fails. Returns a Win32 code, 0 for
// success.
std::uint32_t writeFileSafely(const std::string& path, const std::vector<std::uint8_t>& content);

// Tests stand in for a full disk with this: given the size of a write, it says
// how many of its bytes reach the disk before the disk is full. Null: all.
using WriteLimit = std::size_t (*)(std::size_t requested);
WriteLimit setWriteLimit(WriteLimit limit);

}  // namespace movie
