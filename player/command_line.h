#pragma once
#include <string>
#include <string_view>

namespace marlowvane {

// The movie path of Marlowvane's command line: upper-cased, and when it holds
// a double quote anywhere taken as one quoted path whose first and last
// characters are dropped.
std::string movieArgument(std::string_view commandLine);

// Upper case as the system's ANSI rules would make it (CharUpper).
std::string upperCase(std::string_view text);

// RunOnce holds a number other than 0: the next start is a first start.
// A missing, empty or non-numeric value starts normally.
bool isFirstStart(std::string_view runOnce);

}  // namespace marlowvane
