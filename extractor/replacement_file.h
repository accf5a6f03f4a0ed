#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace extractor {

// A file written in full before it replaces the one at its path: the bytes go
// to a temporary file in the same folder, which commit() renames over the
// target. Until then the folder holds the old file; a replacement dropped
// without commit() removes its temporary file. Errors are Win32 codes, 0 for
// success.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() { discard(); }

  std::uint32_t create(const std::string& path);
  std::uint32_t write(std::span<const std::uint8_t> bytes);
  std::uint32_t commit();

 private:
  void discard();

  void* handle_ = nullptr;
  std::wstring target_;
  std::wstring temporary_;
};

// Tests stand in for a full disk with this: given the size of a write, it says
// how many of its bytes reach the disk before the disk is full. Null: all.
using WriteLimit = std::size_t (*)(std::size_t requested);
WriteLimit setWriteLimit(WriteLimit limit);

}  // namespace extractor
