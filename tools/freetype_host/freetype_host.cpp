/*
 * Serves device glyphs, font metrics, time and legacy text to the engine. A font request goes
 * through fileFor(), which turns a free-form name and style into one DejaVu path, then through
 * face(), which opens that file once and caches it by path. Glyph outlines are then read in
 * unscaled font units and passed through Collector, which scales them and flips the y axis. The
 * faces belong to the host and live until its destructor.
 */
#include "tools/freetype_host/freetype_host.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <chrono>

#include "engine/player/utf8.h"
#include "engine/player/windows1252.h"

namespace freetype_host {
namespace {

const char kFontDir[] = "/usr/share/fonts/truetype/dejavu/";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool contains(const std::string& haystack, const char* needle) { return haystack.find(needle) != std::string::npos; }

// Matches on substrings of the lowercased name, with monospace winning over serif and sans as the
// fallback. "Times New Roman" in bold italic gives DejaVuSerif-BoldItalic.ttf; the serif family
// calls its slanted style Italic, the others Oblique.
std::string fileFor(std::string_view name, bool bold, bool italic) {
  std::string n;
  for (char c : name) n += lower(c);
  bool serif = n == "_serif" || contains(n, "times") || contains(n, "georgia") || contains(n, "serif");
  bool mono = n == "_typewriter" || contains(n, "courier") || contains(n, "mono") || contains(n, "console");
  // "sans-serif" also contains "serif", so this has to come after the serif test.
  if (n == "_sans" || contains(n, "sans")) serif = false;
  std::string family = mono ? "DejaVuSansMono" : serif ? "DejaVuSerif" : "DejaVuSans";
  const char* slant = serif ? "Italic" : "Oblique";
  std::string style = bold && italic ? std::string("-Bold") + slant : bold ? "-Bold" : italic ? std::string("-") + slant : "";
  return kFontDir + family + style + ".ttf";
}

// Collects an outline in em units of 1024, y down.
struct Collector {
  engine::swf::GlyphOutline* out;
  float scale;
  // Current pen position in raw font units. FreeType passes no start point to the callbacks, and
  // cubic() needs it.
  FT_Vector last{};

  engine::Point point(const FT_Vector* v) const {
    // FreeType's y axis points up, hence the sign change.
    return {static_cast<float>(v->x) * scale, -static_cast<float>(v->y) * scale};
  }
  static Collector& of(void* user) { return *static_cast<Collector*>(user); }
  static int move(const FT_Vector* to, void* user) {
    Collector& c = of(user);
    c.out->verbs.push_back(engine::swf::GlyphOutline::Move);
    c.out->points.push_back(c.point(to));
    c.last = *to;
    return 0;
  }
  static int line(const FT_Vector* to, void* user) {
    Collector& c = of(user);
    c.out->verbs.push_back(engine::swf::GlyphOutline::Line);
    c.out->points.push_back(c.point(to));
    c.last = *to;
    return 0;
  }
  static int conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    Collector& c = of(user);
    c.out->verbs.push_back(engine::swf::GlyphOutline::Quad);
    c.out->points.push_back(c.point(control));
    c.out->points.push_back(c.point(to));
    c.last = *to;
    return 0;
  }
  // Cubic curves (CFF faces) as two quadratics, close enough at text sizes.
  static int cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    Collector& c = of(user);
    // Splits the curve at its halfway point. Each control lies three quarters of the way from an
    // end point to its cubic control, and mid is the average of the two, so the halves join
    // without a corner. In one axis, 0, 0, 80, 80 gives q1 = 0, mid = 40, q2 = 80.
    FT_Vector mid{(c.last.x + 3 * c1->x + 3 * c2->x + to->x) / 8, (c.last.y + 3 * c1->y + 3 * c2->y + to->y) / 8};
    FT_Vector q1{(c.last.x + 3 * c1->x) / 4, (c.last.y + 3 * c1->y) / 4};
    FT_Vector q2{(3 * c2->x + to->x) / 4, (3 * c2->y + to->y) / 4};
    // All three points are computed by now, because conic() moves last on to mid.
    conic(&q1, &mid, user);
    conic(&q2, to, user);
    return 0;
  }
};

}  // namespace

// A null face marks a file that failed to open.
struct FreeTypeHost::Face {
  FT_Face face = nullptr;
  float scale = 1;  // font units to em units of 1024
};

FreeTypeHost::FreeTypeHost() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

FreeTypeHost::~FreeTypeHost() {
  // Faces go before the library: FT_Done_FreeType destroys the faces still open, and FT_Done_Face
  // would then act on freed memory.
  for (auto& [key, f] : faces_) {
    if (f->face) FT_Done_Face(f->face);
    delete f;
  }
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool FreeTypeHost::hasFonts() { return face("_sans", false, false) != nullptr; }

double FreeTypeHost::nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

FreeTypeHost::Face* FreeTypeHost::face(std::string_view name, bool bold, bool italic) {
  if (!library_) return nullptr;
  std::string file = fileFor(name, bold, italic);
  auto it = faces_.find(file);
  if (it != faces_.end()) return it->second->face ? it->second : nullptr;
  Face* f = new Face;
  // Stored before opening, so a failure is remembered too and the file isn't tried again on each
  // request.
  faces_[file] = f;
  if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &f->face) != 0) {
    f->face = nullptr;
    return nullptr;
  }
  // A face with 2048 units per em gets a scale of 0.5. The fallback avoids dividing by zero when
  // the face reports no em size.
  f->scale = engine::swf::GlyphOutline::kEmUnits / static_cast<float>(f->face->units_per_EM ? f->face->units_per_EM : 2048);
  return f;
}

bool FreeTypeHost::deviceGlyph(std::string_view name, bool bold, bool italic, char32_t code,
                               engine::swf::GlyphOutline& outline, float& advance) {
  Face* f = face(name, bold, italic);
  if (!f) return false;
  // Index 0 means the font has no such character. That returns false and leaves outline and
  // advance untouched.
  FT_UInt index = FT_Get_Char_Index(f->face, code);
  if (index == 0 || FT_Load_Glyph(f->face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
    return false;
  FT_GlyphSlot slot = f->face->glyph;
  advance = static_cast<float>(slot->advance.x) * f->scale;
  // Cleared even when nothing follows: a space succeeds with an advance and an empty outline.
  outline = engine::swf::GlyphOutline{};
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline_Funcs funcs{};
    funcs.move_to = &Collector::move;
    funcs.line_to = &Collector::line;
    funcs.conic_to = &Collector::conic;
    funcs.cubic_to = &Collector::cubic;
    Collector c{&outline, f->scale};
    FT_Outline_Decompose(&slot->outline, &funcs, &c);
  }
  outline.nonZero = true;
  return true;
}

std::string FreeTypeHost::legacyTextToUtf8(std::string_view bytes) {
  std::string out;
  // Each byte is one character, so bytes from 0x80 up grow to several in UTF-8.
  for (unsigned char c : bytes) engine::utf8::append(out, engine::windows1252(c));
  return out;
}

bool FreeTypeHost::deviceFontMetrics(std::string_view name, bool bold, bool italic, float& ascent, float& descent) {
  Face* f = face(name, bold, italic);
  if (!f) return false;
  ascent = static_cast<float>(f->face->ascender) * f->scale;
  // FreeType gives the descender as negative below the baseline; callers get a positive distance.
  descent = -static_cast<float>(f->face->descender) * f->scale;
  return true;
}

}  // namespace freetype_host
