/*
 * A caller gets a face first, then hands it to glyph() with the same name and style: the face
 * holds the cache, but the host is asked by name.
 */
#include "engine/player/device_fonts.h"

namespace engine {

DeviceFonts::Face& DeviceFonts::face(std::string_view name, bool bold, bool italic) {
  std::string key(name);
  // Both marks are always added, so bold upright "Sans" is keyed "Sans+-".
  key += bold ? '+' : '-';
  key += italic ? '+' : '-';
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  Face f;
  if (!host_ || !host_->deviceFontMetrics(name, bold, italic, f.ascent, f.descent)) {
    f.ascent = 0.9f * swf::GlyphOutline::kEmUnits;
    f.descent = 0.21f * swf::GlyphOutline::kEmUnits;
  }
  // Faces are never dropped, since laid-out text points into them; a
  // movie naming fonts without end shares the last one.
  if (faces_.size() >= kMaxFaces) return faces_.begin()->second;
  return faces_.emplace(std::move(key), std::move(f)).first->second;
}

const DeviceFonts::Glyph* DeviceFonts::glyph(Face& face, std::string_view name, bool bold, bool italic,
                                             char32_t code) {
  auto it = face.glyphs.find(code);
  // No outline and no advance marks a remembered miss; a space, which has an advance, is still
  // returned.
  if (it != face.glyphs.end()) return it->second.advance == 0 && it->second.outline.empty() ? nullptr : &it->second;
  Glyph g;
  bool found = host_ && host_->deviceGlyph(name, bold, italic, code, g.outline, g.advance);
  // Clears anything a failed call left in `g`, so the stored entry reads as a miss.
  if (!found) g = Glyph{};
  g.outline.nonZero = true;
  // Glyphs already cached are still found above once the cap is reached.
  if (glyphCount_ >= kMaxGlyphs) return nullptr;
  ++glyphCount_;
  Glyph& kept = face.glyphs.emplace(code, std::move(g)).first->second;
  return found ? &kept : nullptr;
}

}  // namespace engine
