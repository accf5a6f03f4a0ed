#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::script {

// A TextFormat as the player and scripts exchange it: what a script set, or
// what a range of a field's characters have in common. Lengths in pixels,
// size in points; an empty optional is null (unset, or differing).
struct TextFormatValues {
  std::optional<std::string> font, url, target, align;  // align: "left", "center", "right" or "justify"
  std::optional<double> size, color, blockIndent, indent, leading, leftMargin, rightMargin, letterSpacing;
  std::optional<bool> bold, italic, underline, bullet, kerning;
  std::optional<std::vector<double>> tabStops;
};

}  // namespace engine::script
