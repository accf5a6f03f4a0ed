#pragma once
#include <cstdint>
#include <string>

namespace extractor {

// value with one decimal and the digit grouping of a locale ("12,345.0" in
// most; "12.345,0" in German, "12,34,567.0" in Indian English). An empty
// locale name means the user's locale.
std::string formatWithOneDecimal(std::uint64_t value, const std::string& localeName = {});

}  // namespace extractor
