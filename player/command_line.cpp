/*
 * Interprets two pieces of start-up text, the movie path on the command line and the RunOnce
 * value.
 */
#include "player/command_line.h"

#include <windows.h>

#include "platform/text/wide.h"

namespace marlowvane {

std::string upperCase(std::string_view text) {
  std::wstring w = platform::widen(text);
  if (!w.empty()) CharUpperBuffW(w.data(), static_cast<DWORD>(w.size()));
  return platform::narrow(w);
}

std::string movieArgument(std::string_view commandLine) {
  std::string line = upperCase(commandLine);
  // The size test keeps a lone quote from wrapping size() - 2 round; it gives an empty path.
  if (line.find('"') != std::string::npos)
    line = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
  return line;
}

// Looks at the characters instead of converting them, so a long number cannot overflow: " -01 " is
// true, while "+" and "000" are false.
bool isFirstStart(std::string_view runOnce) {
  size_t i = 0;
  while (i < runOnce.size() && runOnce[i] == ' ') ++i;
  size_t end = runOnce.size();
  while (end > i && runOnce[end - 1] == ' ') --end;
  std::string_view digits = runOnce.substr(i, end - i);
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
  if (digits.empty()) return false;
  bool nonZero = false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    nonZero = nonZero || c != '0';
  }
  return nonZero;
}

}  // namespace marlowvane
