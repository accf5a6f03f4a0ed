#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace movie {

// Whether a file (not a folder) exists at the path.
bool isFile(const std::string& path);

// A file opened for reading bytes at any offset. Errors are Win32 codes,
// 0 for success.
class InFile {
 public:
  InFile() = default;
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;
  ~InFile() { close(); }

  std::uint32_t open(const std::string& path);
  void close();
  std::uint64_t size() const { return size_; }

  // Reads count bytes at offset into out; bytes beyond the end of the file are
  // not read, so out may come back shorter. A count above kMaxRead fails:
  // whatever a length field claims, memory grows only with real data.
  std::uint32_t read(std::uint64_t offset, std::uint64_t count, std::vector<std::uint8_t>& out);

  static constexpr std::uint64_t kMaxRead = std::uint64_t{1} << 30;

 private:
  void* handle_ = nullptr;
  std::uint64_t size_ = 0;
};

// The whole file at path, or the error that kept it from being read.
std::uint32_t readWholeFile(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace movie
