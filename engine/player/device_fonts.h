#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/player/host.h"
#include "engine/swf/font.h"

namespace engine {

// The host's device fonts, asked once per font and glyph: text is laid out
// again whenever it changes, and the host's outlines are slow to make.
class DeviceFonts {
 public:
  explicit DeviceFonts(Host* host) : host_(host) {}

  struct Glyph {
    swf::GlyphOutline outline;
    float advance = 0;  // em units
  };
  struct Face {
    float ascent = 0, descent = 0;  // em units
    std::unordered_map<char32_t, Glyph> glyphs;
  };

  // The face for a font name and style; its metrics fall back to a common
  // proportion when the host knows no such font.
  Face& face(std::string_view name, bool bold, bool italic);
  // Null when the host draws no such glyph. Faces and glyphs stay where
  // they are until clear(), so laid-out text may point at them.
  const Glyph* glyph(Face& face, std::string_view name, bool bold, bool italic, char32_t code);

  void clear() { faces_.clear(), glyphCount_ = 0; }

 private:
  Host* host_;
  std::map<std::string, Face, std::less<>> faces_;
  std::size_t glyphCount_ = 0;
  // A movie can ask for any code point in any font name: past these, the
  // cache stops growing and further glyphs are not drawn.
  static constexpr std::size_t kMaxGlyphs = 16384, kMaxFaces = 64;
};

}  // namespace engine
