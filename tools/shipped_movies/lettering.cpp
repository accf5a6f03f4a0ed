/*
 * Turns text into polylines in a shape. Each character is looked up in a fixed table of strokes,
 * whose grid points are scaled by the lettering's unit and offset by a pen position that moves on
 * by one advance per character. The caller sets the line style beforehand.
 */
#include "tools/shipped_movies/lettering.h"

namespace shipped {
namespace {

// Each glyph is a list of strokes; a stroke is a run of grid points written
// as digit pairs "xy" (x 0-4 left to right, y 0-6 top to bottom).
struct Glyph {
  char c;
  // Unused entries are null, which ends the drawing loop early.
  const char* strokes[3];
};

// For example, the L is one stroke from (0,0) down to (0,6) and right to (4,6).
constexpr Glyph kGlyphs[] = {
    {'A', {"062046", "1434"}},
    {'B', {"00063645443303", "0030414233"}},
    {'C', {"401001051646"}},
    {'D', {"00062645412000"}},
    {'E', {"40000646", "0333"}},
    {'F', {"400006", "0333"}},
    {'G', {"401001051636454323"}},
    {'H', {"0006", "4046", "0343"}},
    {'I', {"1030", "2026", "1636"}},
    {'J', {"4045361605"}},
    {'K', {"0006", "400346"}},
    {'L', {"000646"}},
    {'M', {"0600234046"}},
    {'N', {"06004640"}},
    {'O', {"103041453616050110"}},
    {'P', {"06003041423303"}},
    {'Q', {"103041453616050110", "2446"}},
    {'R', {"06003041423303", "3346"}},
    {'S', {"413010010213334445361605"}},
    {'T', {"0040", "2026"}},
    {'U', {"000516364540"}},
    {'V', {"002640"}},
    {'W', {"0016233640"}},
    {'X', {"0046", "4006"}},
    {'Y', {"002340", "2326"}},
    {'Z', {"00400646"}},
    {'0', {"103041453616050110", "3511"}},
    {'1', {"112026", "1636"}},
    {'2', {"01103041420646"}},
    {'3', {"01103041423323", "334445361605"}},
    {'4', {"300444", "3136"}},
    {'5', {"4000023243453606"}},
    {'6', {"30100105163645443303"}},
    {'7', {"004016"}},
    {'8', {"10304142331304051636454433", "13020110"}},
    {'9', {"43130201103041453616"}},
    {'.', {"2526"}},
    {',', {"2527"}},
    {'-', {"1333"}},
    {'/', {"4006"}},
};

// The match is exact, so lower-case letters and spaces give null.
const Glyph* glyphOf(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

}  // namespace

// A glyph is 4 units wide and its gap 2. Two characters at unit 140 measure 2 * 840 - 280 = 1400
// twips.
std::int32_t textWidth(std::string_view text, const Lettering& l) {
  if (text.empty()) return 0;
  return static_cast<std::int32_t>(text.size()) * l.advance() - 2 * l.unit;
}

void drawText(swfwriter::ShapeWriter& shape, std::string_view text, std::int32_t x,
              std::int32_t y, const Lettering& l) {
  for (char c : text) {
    if (const Glyph* g = glyphOf(c)) {
      for (const char* s : g->strokes) {
        if (!s) break;
        // Takes two digits at a time; the first point moves the pen and the others draw to it.
        for (int i = 0; s[i] && s[i + 1]; i += 2) {
          std::int32_t px = x + (s[i] - '0') * l.unit, py = y + (s[i + 1] - '0') * l.unit;
          if (i == 0)
            shape.moveTo(px, py);
          else
            shape.lineTo(px, py);
        }
      }
    }
    // Also runs for characters without a glyph, so the drawn text agrees with textWidth.
    x += l.advance();
  }
}

}  // namespace shipped
