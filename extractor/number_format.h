#pragma once
#include <cstdint>
#include <string>

namespace extractor {

// Whole numbers with one decimal and the digit grouping of a locale
// ("12,345.0" in most; "12.345,0" in German, "12,34,567.0" in Indian
// English). The locale's settings are read once, when it is made: a batch
// formats a number per file.
class OneDecimalFormat {
 public:
  // An empty locale name means the user's locale.
  explicit OneDecimalFormat(const std::string& localeName = {});

  std::string operator()(std::uint64_t value) const;

 private:
  std::wstring locale_;
  std::wstring decimal_;
  std::wstring thousand_;
  unsigned leadingZero_ = 1;
  unsigned grouping_ = 3;
};

}  // namespace extractor
