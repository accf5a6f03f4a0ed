#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::swf {

// Inflated movies beyond this are refused: a small file must not make us
// allocate gigabytes because its header says so.
constexpr std::size_t kMaxMovieBytes = 512u << 20;

struct Container {
  std::uint8_t version = 0;
  bool compressed = false;
  std::uint32_t fileLength = 0;
  // Everything after the 8-byte signature block, inflated. For an
  // uncompressed movie this views the caller's bytes.
  std::span<const std::uint8_t> body;
  std::vector<std::uint8_t> inflated;
  bool truncated = false;
  std::string error;  // set when the bytes are not a movie we can read
};

Container openContainer(std::span<const std::uint8_t> file);

}  // namespace engine::swf
