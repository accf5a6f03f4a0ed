#pragma once
#include <string_view>

namespace engine::swf {

// Names in movies (frame labels, exports, targets, URL schemes) match with
// ASCII letters folded to lower case; other bytes as they are.
inline char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool startsWithFolded(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (foldAscii(s[i]) != foldAscii(prefix[i])) return false;
  return true;
}

inline bool equalsFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && startsWithFolded(a, b);
}

}  // namespace engine::swf
