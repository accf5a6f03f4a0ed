#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/player/host.h"

namespace freetype_host {

// A host for native tools and tests: a steady clock, nothing done with
// commands, and device fonts from the DejaVu faces Debian installs, read
// with FreeType. Flash's device names map to the nearest face: _serif and
// Times-like names to DejaVu Serif, _typewriter and Courier-like to DejaVu
// Sans Mono, all else to DejaVu Sans.
class FreeTypeHost : public engine::Host {
 public:
  FreeTypeHost();
  ~FreeTypeHost() override;
  FreeTypeHost(const FreeTypeHost&) = delete;
  FreeTypeHost& operator=(const FreeTypeHost&) = delete;

  // False when FreeType or the fonts are missing: device text then draws nothing.
  bool hasFonts();

  double nowMs() override;
  void fsCommand(std::string_view, std::string_view) override {}
  void getUrl(std::string_view, std::string_view) override {}
  bool deviceGlyph(std::string_view name, bool bold, bool italic, char32_t code, engine::swf::GlyphOutline& outline,
                   float& advance) override;
  bool deviceFontMetrics(std::string_view name, bool bold, bool italic, float& ascent, float& descent) override;
  // Old movies' text read as Windows-1252, the code page they were mostly made in.
  std::string legacyTextToUtf8(std::string_view bytes) override;

 private:
  struct Face;
  Face* face(std::string_view name, bool bold, bool italic);

  void* library_ = nullptr;  // FT_Library
  std::map<std::string, Face*> faces_;
};

}  // namespace freetype_host
