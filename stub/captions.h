#pragma once
#include <cstdint>
#include <string>

#include "movie/note.h"

namespace birchlantern {

inline constexpr const char* kCrLf = "\r\n";

// The progress as the menu shows it: the percentage rounded to one decimal
// (halves to even), "%", padded with blanks to 5 characters. A movie without
// frames shows 0.
std::string percentText(std::int32_t frame, std::int32_t frameTotal);

// The captions of the progress items `jd` and `played`.
std::string progressCaption(const std::string& percent);
std::string playedCaption(const std::string& percent, std::int32_t frame);

// The movie's about box: its text and its title.
std::string movieAboutText(const movie::MovieNote& note);
std::string movieAboutTitle();

}  // namespace birchlantern
