/*
 * Answers glyph and metric requests through one memory DC. Both calls go through select, which
 * creates a font on first use, keeps it until destruction and leaves it current in the DC. An
 * outline is then fetched as GDI's native records and translated into the engine's verbs and
 * points, with y turned to grow downwards.
 */
#include "platform/flash/gdi_fonts.h"

#include <vector>

#include "platform/text/wide.h"

namespace platform {
namespace {

constexpr int kEm = 1024;

std::wstring faceName(std::string_view name) {
  if (name == "_sans") return L"Arial";
  if (name == "_serif") return L"Times New Roman";
  if (name == "_typewriter") return L"Courier New";
  std::wstring w = widen(name);
  // LOGFONT's face name holds LF_FACESIZE characters with the terminator, so a longer name is cut
  // to fit.
  if (w.size() >= LF_FACESIZE) w.resize(LF_FACESIZE - 1);
  return w;
}

engine::Point toPoint(const POINTFX& p) {
  // The whole part is signed and the fraction is always added: -1.5 arrives as value -2 and fract
  // 32768.
  auto value = [](FIXED f) { return static_cast<float>(f.value) + static_cast<float>(f.fract) / 65536.0f; };
  return {value(p.x), -value(p.y)};  // GDI's y grows upwards
}

engine::Point mid(engine::Point a, engine::Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

void quad(engine::swf::GlyphOutline& out, engine::Point control, engine::Point to) {
  out.verbs.push_back(engine::swf::GlyphOutline::Quad);
  out.points.push_back(control);
  out.points.push_back(to);
}

// TTPOLYGONHEADER records into move, line and quadratic verbs. Quadratic
// splines put an implied on-curve point between each two controls; cubic
// ones become two quadratics each.
void readOutline(const std::uint8_t* data, DWORD size, engine::swf::GlyphOutline& out) {
  DWORD at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= size) {
    const auto* header = reinterpret_cast<const TTPOLYGONHEADER*>(data + at);
    DWORD end = at + header->cb;
    // A length shorter than the header is refused, since a zero would keep the loop on the same
    // contour for ever.
    if (header->cb < sizeof(TTPOLYGONHEADER) || end > size) return;
    engine::Point pen = toPoint(header->pfxStart);
    out.verbs.push_back(engine::swf::GlyphOutline::Move);
    out.points.push_back(pen);
    DWORD c = at + sizeof(TTPOLYGONHEADER);
    while (c + sizeof(WORD) * 2 <= end) {
      const auto* curve = reinterpret_cast<const TTPOLYCURVE*>(data + c);
      DWORD bytes = sizeof(WORD) * 2 + curve->cpfx * sizeof(POINTFX);
      if (c + bytes > end) return;
      const POINTFX* p = curve->apfx;
      int n = curve->cpfx;
      if (curve->wType == TT_PRIM_LINE) {
        for (int i = 0; i < n; ++i) {
          pen = toPoint(p[i]);
          out.verbs.push_back(engine::swf::GlyphOutline::Line);
          out.points.push_back(pen);
        }
      } else if (curve->wType == TT_PRIM_QSPLINE) {
        // With points A, B, C this emits a curve controlled by A ending midway between A and B,
        // then one controlled by B ending at C. Only the last point is on the curve as given.
        for (int i = 0; i + 1 < n; ++i) {
          engine::Point control = toPoint(p[i]);
          pen = i + 2 < n ? mid(control, toPoint(p[i + 1])) : toPoint(p[i + 1]);
          quad(out, control, pen);
        }
      } else if (curve->wType == TT_PRIM_CSPLINE) {
        for (int i = 0; i + 2 < n; i += 3) {
          engine::Point c1 = toPoint(p[i]), c2 = toPoint(p[i + 1]), to = toPoint(p[i + 2]);
          // The cubic's point at its halfway parameter, where the two quadratics meet. For
          // coordinates 0, 4, 8, 12 it is 6, with controls at 3 and 9.
          engine::Point m{(pen.x + 3 * c1.x + 3 * c2.x + to.x) / 8, (pen.y + 3 * c1.y + 3 * c2.y + to.y) / 8};
          quad(out, {(pen.x + 3 * c1.x) / 4, (pen.y + 3 * c1.y) / 4}, m);
          quad(out, {(3 * c2.x + to.x) / 4, (3 * c2.y + to.y) / 4}, to);
          pen = to;
        }
      }
      c += bytes;
    }
    at = end;
  }
}

}  // namespace

GdiFonts::~GdiFonts() {
  // The DC goes first, so no font is still selected when it is deleted.
  if (dc_) DeleteDC(dc_);
  for (auto& [key, font] : fonts_)
    if (font) DeleteObject(font);
}

bool GdiFonts::select(std::string_view name, bool bold, bool italic) {
  if (!dc_) dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) return false;
  // The two marks keep styles apart: bold, upright Arial is stored as "Arial+-".
  std::string key(name);
  key += bold ? '+' : '-';
  key += italic ? '+' : '-';
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    // A negative height asks for the em, not the cell, to be that tall.
    HFONT f = CreateFontW(-kEm, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                          faceName(name).c_str());
    // A failed creation is stored too, as null, so later requests fail at once without trying
    // again.
    it = fonts_.emplace(key, f).first;
  }
  return it->second && SelectObject(dc_, it->second);
}

bool GdiFonts::glyph(std::string_view name, bool bold, bool italic, char32_t code, engine::swf::GlyphOutline& outline,
                     float& advance) {
  // GetGlyphIndicesW is given a single UTF-16 unit here, and codes above 0xFFFF need two.
  if (code > 0xFFFF || !select(name, bold, italic)) return false;
  WCHAR ch = static_cast<WCHAR>(code);
  WORD index = 0;
  // With this flag a missing character is marked 0xFFFF; without it, the font's default glyph
  // would pass for a real one.
  if (GetGlyphIndicesW(dc_, &ch, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR || index == 0xFFFF) return false;
  // FIXED lists its fraction before its whole part, so {0, 1} is 1.0.
  MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS gm{};
  const UINT format = GGO_NATIVE | GGO_UNHINTED;
  // Without a buffer the call returns the bytes needed and fills in the metrics, so the advance is
  // known even for a glyph with no outline.
  DWORD size = GetGlyphOutlineW(dc_, ch, format, &gm, 0, nullptr, &identity);
  if (size == GDI_ERROR) return false;
  outline = engine::swf::GlyphOutline{};
  outline.nonZero = true;
  advance = static_cast<float>(gm.gmCellIncX);
  if (size == 0) return true;  // a space
  std::vector<std::uint8_t> buffer(size);
  if (GetGlyphOutlineW(dc_, ch, format, &gm, size, buffer.data(), &identity) == GDI_ERROR) return false;
  readOutline(buffer.data(), size, outline);
  return true;
}

bool GdiFonts::metrics(std::string_view name, bool bold, bool italic, float& ascent, float& descent) {
  if (!select(name, bold, italic)) return false;
  TEXTMETRICW tm{};
  if (!GetTextMetricsW(dc_, &tm)) return false;
  // The font is selected at an em of 1024, so these are in the same units as the outlines and
  // advances.
  ascent = static_cast<float>(tm.tmAscent);
  descent = static_cast<float>(tm.tmDescent);
  return true;
}

}  // namespace platform
