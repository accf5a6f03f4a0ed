#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace extractor {

// A file that lasts at its path only when written in full. A new file is
// written in place, marked for deletion until commit(); when a file is there
// already, the bytes go to a temporary file in the same folder, which
// commit() renames over it, so the old file stays until then. A failure, a
// replacement dropped without commit(), even a program that dies half-way,
// leaves nothing behind. Errors are Win32 codes, 0 for success.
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
  std::wstring written_;  // the file being written: the target or a temporary file
};

// Tests stand in for a full disk with this: given the size of a write, it says
// how many of its bytes reach the disk before the disk is full. Null: all.
using WriteLimit = std::size_t (*)(std::size_t requested);
WriteLimit setWriteLimit(WriteLimit limit);

}  // namespace extractor
