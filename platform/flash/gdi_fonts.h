#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <string_view>

#include "engine/swf/font.h"

namespace platform {

// Device fonts for the engine from GDI: glyph outlines from
// GetGlyphOutlineW, unhinted, on an em of 1024 pixels, so they are exactly
// the engine's em units. Flash's device names _sans, _serif and _typewriter
// become Arial, Times New Roman and Courier New.
class GdiFonts {
 public:
  GdiFonts() = default;
  ~GdiFonts();
  GdiFonts(const GdiFonts&) = delete;
  GdiFonts& operator=(const GdiFonts&) = delete;

  bool glyph(std::string_view name, bool bold, bool italic, char32_t code, engine::swf::GlyphOutline& outline,
             float& advance);
  bool metrics(std::string_view name, bool bold, bool italic, float& ascent, float& descent);

 private:
  // Selects the font into the memory DC; false when there is none.
  bool select(std::string_view name, bool bold, bool italic);

  HDC dc_ = nullptr;
  std::map<std::string, HFONT> fonts_;
};

}  // namespace platform
