#include "engine/swf/movie.h"

#include <algorithm>

#include "engine/swf/container.h"
#include "engine/swf/shrink.h"
#include "engine/swf/tags.h"

namespace engine::swf {
namespace {

struct TagHeader {
  std::uint16_t code = 0;
  std::uint32_t length = 0;
};

class Parser {
 public:
  explicit Parser(Movie& m) : m_(m) {}

  // Reads tags into `t` until End or the end of the data; false when a tag
  // runs past the data.
  bool readTimeline(Reader r, Timeline& t, bool nested) {
    while (!r.atEnd()) {
      TagHeader h;
      if (!readTagHeader(r, h)) return false;
      m_.tagsUsed.set(h.code);
      if (h.code == tag::End) break;
      Reader body = r.sub(h.length);
      if (!r.ok()) return false;
      dispatch(h, body, t, nested);
    }
    t.frameCount = std::max<std::uint32_t>(t.frameCount, static_cast<std::uint32_t>(t.frameEnds.size()));
    // Tags after the last ShowFrame make one more frame.
    if (!t.tags.empty() && (t.frameEnds.empty() || t.frameEnds.back() < t.tags.size())) {
      t.frameEnds.push_back(static_cast<std::uint32_t>(t.tags.size()));
      t.frameCount = std::max<std::uint32_t>(t.frameCount, static_cast<std::uint32_t>(t.frameEnds.size()));
    }
    return true;
  }

 private:
  static bool readTagHeader(Reader& r, TagHeader& h) {
    std::uint16_t v = r.u16();
    h.code = v >> 6;
    h.length = v & 0x3F;
    if (h.length == 0x3F) h.length = r.u32();
    return r.ok();
  }

  void dispatch(const TagHeader& h, Reader& body, Timeline& t, bool nested) {
    switch (h.code) {
      case tag::ShowFrame:
        t.frameEnds.push_back(static_cast<std::uint32_t>(t.tags.size()));
        break;
      case tag::PlaceObject:
      case tag::PlaceObject2:
      case tag::PlaceObject3:
      case tag::RemoveObject:
      case tag::RemoveObject2:
      case tag::DoAction:
      case tag::DoInitAction:
        keepControl(h.code, body, t);
        break;
      case tag::FrameLabel:
        t.labels.push_back({std::string(body.string()), static_cast<std::uint32_t>(t.frameEnds.size())});
        break;
      case tag::SetBackgroundColor:
        if (!backgroundSet_) {
          Rgba c = readRgb(body);
          if (body.ok()) m_.background = c;
          backgroundSet_ = true;
        }
        break;
      case tag::DefineShape: defineShape(body, 1); break;
      case tag::DefineShape2: defineShape(body, 2); break;
      case tag::DefineShape3: defineShape(body, 3); break;
      case tag::DefineShape4: defineShape(body, 4); break;
      case tag::DefineMorphShape: defineMorph(body, 1); break;
      case tag::DefineMorphShape2: defineMorph(body, 2); break;
      case tag::DefineSprite:
        if (!nested) defineSprite(body);
        break;
      case tag::DefineButton: defineButton(body, 1); break;
      case tag::DefineButton2: defineButton(body, 2); break;
      case tag::DefineButtonCxform:
        if (Button* b = button(body.u16())) applyButtonCxform({body.here(), body.remaining()}, *b);
        break;
      case tag::DefineButtonSound:
        if (Button* b = button(body.u16())) parseButtonSounds({body.here(), body.remaining()}, *b);
        break;
      case tag::ExportAssets:
        exportAssets(body);
        break;
      case tag::DefineFont: defineFont(body, 1); break;
      case tag::DefineFont2: defineFont(body, 2); break;
      case tag::DefineFont3: defineFont(body, 3); break;
      case tag::DefineFontInfo: fontInfo(body, false); break;
      case tag::DefineFontInfo2: fontInfo(body, true); break;
      case tag::DefineText: defineText(body, false); break;
      case tag::DefineText2: defineText(body, true); break;
      case tag::DefineEditText: defineEditText(body); break;
      default:
        break;
    }
  }

  std::uint32_t offset(const Reader& body) const { return static_cast<std::uint32_t>(body.here() - m_.data.data()); }

  void keepControl(std::uint16_t code, Reader& body, Timeline& t) {
    t.tags.push_back({code, offset(body), static_cast<std::uint32_t>(body.remaining())});
  }

  // Only noted here: the records become paths when the shape is first drawn.
  void defineShape(Reader& body, int version) {
    std::uint16_t id = body.u16();
    Shape header;
    if (!body.ok() || !readShapeHeader(body, version, header)) return;
    m_.characters.push_back({id, CharacterKind::Shape, static_cast<std::uint32_t>(m_.shapes.size())});
    m_.shapes.add(header, offset(body), static_cast<std::uint32_t>(body.remaining()), version);
  }

  void defineFont(Reader& body, int version) {
    Font f;
    bool ok = version == 1 ? parseDefineFont(body, f) : parseDefineFont2(body, version == 3, f);
    if (!ok) return;
    m_.characters.push_back({f.id, CharacterKind::Font, static_cast<std::uint32_t>(m_.fonts.size())});
    m_.fonts.push_back(std::move(f));
  }

  void fontInfo(Reader& body, bool info2) {
    std::uint16_t id = body.u16();
    if (!body.ok()) return;
    // The first font of that id, as the dictionary will keep.
    for (Font& f : m_.fonts)
      if (f.id == id) {
        parseFontInfo(body, info2, f);
        return;
      }
  }

  void defineText(Reader& body, bool text2) {
    std::uint16_t id = body.u16();
    StaticText t;
    if (!body.ok() || !parseDefineText(body, text2, t)) return;
    m_.characters.push_back({id, CharacterKind::Text, static_cast<std::uint32_t>(m_.texts.size())});
    m_.texts.push_back(std::move(t));
  }

  void defineEditText(Reader& body) {
    std::uint16_t id = body.u16();
    EditTextDef e;
    if (!body.ok() || !parseDefineEditText(body, e)) return;
    m_.characters.push_back({id, CharacterKind::EditText, static_cast<std::uint32_t>(m_.editTexts.size())});
    m_.editTexts.push_back(std::move(e));
  }

  void defineButton(Reader& body, int version) {
    std::uint16_t id = body.u16();
    Button b;
    if (!body.ok() || !parseButton({body.here(), body.remaining()}, version, b)) return;
    m_.characters.push_back({id, CharacterKind::Button, static_cast<std::uint32_t>(m_.buttons.size())});
    m_.buttons.push_back(std::move(b));
  }

  // A button defined so far; the dictionary is indexed only after loading.
  Button* button(std::uint16_t id) {
    for (const Character& c : m_.characters)
      if (c.id == id && c.kind == CharacterKind::Button) return &m_.buttons[c.index];
    return nullptr;
  }

  void exportAssets(Reader& body) {
    std::uint16_t count = body.u16();
    for (std::uint16_t i = 0; i < count && body.ok() && !body.atEnd(); ++i) {
      std::uint16_t id = body.u16();
      std::string_view name = body.string();
      if (body.ok()) m_.exports.emplace_back(std::string(name), id);
    }
  }

  void defineMorph(Reader& body, int version) {
    std::uint16_t id = body.u16();
    TwipRect start, end;
    if (!body.ok() || !readMorphHeader(body, start, end)) return;
    m_.characters.push_back({id, CharacterKind::Morph, static_cast<std::uint32_t>(m_.morphs.size())});
    m_.morphs.add(start, end, offset(body), static_cast<std::uint32_t>(body.remaining()), version);
  }

  void defineSprite(Reader& body) {
    std::uint16_t id = body.u16();
    Timeline t;
    t.frameCount = body.u16();
    if (!body.ok()) return;
    readTimeline(body, t, true);
    m_.characters.push_back({id, CharacterKind::Sprite, static_cast<std::uint32_t>(m_.sprites.size())});
    m_.sprites.push_back(std::move(t));
  }

  Movie& m_;
  bool backgroundSet_ = false;
};

// One character per id: the first definition wins, as in Flash Player.
void indexCharacters(std::vector<Character>& c) {
  std::stable_sort(c.begin(), c.end(), [](const Character& a, const Character& b) { return a.id < b.id; });
  c.erase(std::unique(c.begin(), c.end(), [](const Character& a, const Character& b) { return a.id == b.id; }),
          c.end());
  shrinkToFit(c);
}

void shrink(Timeline& t) {
  trimSlack(t.tags);
  trimSlack(t.frameEnds);
  shrinkToFit(t.labels);
}

}  // namespace

const Character* Movie::find(std::uint16_t id) const {
  auto it = std::lower_bound(characters.begin(), characters.end(), id,
                             [](const Character& c, std::uint16_t v) { return c.id < v; });
  return it != characters.end() && it->id == id ? &*it : nullptr;
}

const Font* Movie::font(std::uint16_t id) const {
  const Character* c = find(id);
  return c && c->kind == CharacterKind::Font ? &fonts[c->index] : nullptr;
}

std::size_t Movie::bytes() const {
  auto timeline = [](const Timeline& t) {
    std::size_t n = sizeof(Timeline) + t.tags.capacity() * sizeof(ControlTag) +
                    t.frameEnds.capacity() * sizeof(std::uint32_t) + t.labels.capacity() * sizeof(FrameLabel);
    for (const FrameLabel& l : t.labels) n += l.name.capacity() > 15 ? l.name.capacity() : 0;
    return n;
  };
  std::size_t n = sizeof(Movie) + timeline(root) + data.capacity() + store.bytes() + shapes.bytes() + morphs.bytes() +
                  characters.capacity() * sizeof(Character);
  for (const auto& e : exports) n += sizeof(e) + e.first.capacity();
  for (const Button& b : buttons)
    n += sizeof(Button) + b.records.capacity() * sizeof(ButtonRecord) + b.actions.capacity() * sizeof(ButtonAction);
  for (const Timeline& t : sprites) n += timeline(t);
  for (const Font& f : fonts) {
    n += sizeof(Font) + f.name.capacity() + f.codes.capacity() * 2 + f.advances.capacity() * sizeof(float) +
         f.glyphs.capacity() * sizeof(GlyphOutline);
    for (const GlyphOutline& g : f.glyphs) n += g.verbs.capacity() + g.points.capacity() * sizeof(Point);
  }
  for (const StaticText& t : texts) n += sizeof(StaticText) + t.glyphs.capacity() * sizeof(TextGlyph);
  for (const EditTextDef& e : editTexts)
    n += sizeof(EditTextDef) + e.variable.capacity() + e.initialText.capacity() + e.fontClass.capacity();
  return n;
}

ParseResult parseMovie(std::span<const std::uint8_t> file) {
  ParseResult result;
  Container c = openContainer(file);
  if (!c.error.empty()) {
    result.status = c.error == "the movie is too large" ? LoadStatus::TooLarge : LoadStatus::NotAMovie;
    result.message = c.error;
    return result;
  }
  auto movie = std::make_unique<Movie>();
  Movie& m = *movie;
  m.header.version = c.version;
  m.header.compressed = c.compressed;
  m.header.fileLength = c.fileLength;
  // Kept whole: control tags are read from it as they run, shapes when
  // first drawn.
  if (c.compressed)
    m.data = std::move(c.inflated);
  else
    m.data.assign(c.body.begin(), c.body.end());
  trimSlack(m.data);
  Reader r(m.data.data(), m.data.size());
  m.header.stage = readRect(r);
  m.header.frameRate = r.u16() / 256.0f;
  m.header.frameCount = r.u16();
  if (!r.ok()) {
    result.status = LoadStatus::Damaged;
    result.message = "the movie header is cut short";
    return result;
  }
  Parser p(m);
  m.root.frameCount = m.header.frameCount;
  bool complete = p.readTimeline(r, m.root, false) && !c.truncated;
  indexCharacters(m.characters);
  shrink(m.root);
  for (Timeline& t : m.sprites) shrink(t);
  shrinkToFit(m.sprites);
  shrinkToFit(m.buttons);
  shrinkToFit(m.fonts);
  shrinkToFit(m.texts);
  shrinkToFit(m.editTexts);
  m.shapes.shrink();
  m.morphs.shrink();
  result.status = complete ? LoadStatus::Ok : LoadStatus::Truncated;
  if (!complete) result.message = "the movie is cut short; the frames read so far play";
  result.movie = std::move(movie);
  return result;
}

}  // namespace engine::swf
