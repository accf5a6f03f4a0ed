/*
 * Turns a font description into a shared GDI font, found by linear search in a cache that keeps
 * ownership of the handles, and a colour value into a COLORREF.
 */
#include "platform/forms/font.h"

#include <string>
#include <vector>

#include "platform/text/wide.h"

namespace platform::forms {

namespace {
struct CachedFont {
  std::string face;
  int height;
  bool bold;
  HFONT handle;
};
}  // namespace

HFONT fontHandle(const Font& font) {
  static std::vector<CachedFont> cache;
  std::string_view face = font.face.empty() ? std::string_view("宋体") : font.face;
  // A negative height asks for character height without internal leading: 9 points at 96 dpi give
  // -12.
  int height = -MulDiv(font.points, screenDpi(), 72);
  for (const CachedFont& f : cache)
    if (f.face == face && f.height == height && f.bold == font.bold) return f.handle;
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  std::wstring w = widen(face);
  lstrcpynW(lf.lfFaceName, w.c_str(), LF_FACESIZE);
  HFONT h = CreateFontIndirectW(&lf);
  cache.push_back({std::string(face), height, font.bold, h});
  return h;
}

COLORREF colorRef(Color c) {
  // The high bit marks a system colour whose index is the low byte: 0x80000005 gives
  // GetSysColor(5).
  if (c & 0x80000000u) return GetSysColor(static_cast<int>(c & 0xFF));
  return c;
}

}  // namespace platform::forms
