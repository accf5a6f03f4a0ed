#pragma once
#include <windows.h>

#include <array>
#include <string>

#include "movie/flash_header.h"

// The property pane's texts, in the system's own number, date and time formats.
namespace marlowvane {

// A whole number with the user's digit grouping and no decimals.
std::string groupedNumber(long long value);
// A number with two decimals and the user's digit grouping.
std::string twoDecimals(double value);
// The file's last-modified time in the long date format followed directly by
// the long time format; "" when the file cannot be read.
std::string modifiedDate(const std::string& path);

// The captions of PropertiyLabel(0) to (7) for a movie that opened.
std::array<std::string, 8> propertyCaptions(const std::string& path, const movie::FlashHeader& h);
// Their captions before the first movie opens.
std::array<std::string, 8> unknownPropertyCaptions();

}  // namespace marlowvane
