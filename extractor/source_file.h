#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace extractor {

// An executable opened for reading bytes at any offset. Errors are Win32
// codes, 0 for success.
class SourceFile {
 public:
  SourceFile() = default;
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  ~SourceFile();

  std::uint32_t open(const std::string& path);
  std::uint64_t size() const { return size_; }

  // Fills out from offset; a read that ends early (the file shrank) fails.
  std::uint32_t read(std::uint64_t offset, std::span<std::uint8_t> out);

 private:
  void* handle_ = nullptr;
  std::uint64_t size_ = 0;
};

}  // namespace extractor
