/*
 * Turns the bytes of an SWF file into a Movie. parseMovie() opens the container, reads the movie
 * header and hands the rest to one Parser, which walks the tags of the root timeline and goes
 * through the same walk again for each sprite. Tags that a timeline runs are noted as offsets into
 * Movie::data, while definitions go into tables by kind, which the character list refers to by
 * index. That list and the sounds stay in file order while loading and are sorted afterwards, so
 * Movie::find() and findSound() work on a finished movie only.
 */
#include "engine/swf/movie.h"

#include <algorithm>
#include <cstdint>
#if defined(__SSE2__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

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
  // `base` is the first byte of the movie's data as this parser reads it:
  // kept tags and shapes are noted as offsets from it.
  Parser(Movie& m, const std::uint8_t* base) : m_(m), base_(base) {}

  // The movie's data, when it has to be copied from where it is read.
  void copyInto(std::vector<std::uint8_t>& data, std::size_t size) {
    copy_ = &data;
    size_ = size;
    // Room for everything at once, so the inserts in copyUpTo() do not reallocate halfway through
    // the reading.
    data.reserve(size);
  }
  // The copy's own size tells how far it has got, so asking again for an earlier end does nothing.
  // An end past the data is cut to it, and without copyInto() the call has no effect.
  void copyUpTo(std::size_t end) {
    end = std::min(end, size_);
    if (copy_ && copy_->size() < end) copy_->insert(copy_->end(), base_ + copy_->size(), base_ + end);
  }


  // Reads tags into `t` until End or the end of the data; false when a tag
  // runs past the data.
  bool readTimeline(Reader r, Timeline& t, bool nested) {
    while (!r.atEnd()) {
      skimPlacements(r, t);
      if (r.atEnd()) break;
      TagHeader h;
      if (!readTagHeader(r, h)) return false;
      m_.tagsUsed.set(h.code);
      if (h.code == tag::End) break;
      // Each body gets a reader of its own, so a definition that fails or leaves bytes unread does
      // not shift where the next tag starts.
      Reader body = r.sub(h.length);
      if (!r.ok()) return false;
      dispatch(h, body, t, nested);
    }
    t.frameCount = std::max<std::uint32_t>(t.frameCount, static_cast<std::uint32_t>(t.frameEnds.size()));
    // Tags after the last ShowFrame make one more frame.
    if (!t.tags.empty() && (t.frameEnds.empty() || t.frameEnds.back() < t.tags.size())) {
      // With frameEnds {3} and five tags, the last two become a frame ending at 5, and a declared
      // count of 1 is raised to 2.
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

  // Sorts one tag by its code into the timeline `t` or the movie's tables; codes without a case
  // are skipped. Nothing is returned, so a definition that cannot be read does not stop the walk.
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
      case tag::StartSound:
      case tag::StartSound2:
      case tag::SoundStreamBlock:
        keepControl(h.code, body, t);
        break;
      case tag::SoundStreamHead:
      case tag::SoundStreamHead2:
        t.streamHead = {h.code, offset(body), static_cast<std::uint32_t>(body.remaining())};
        break;
      case tag::DefineSound: defineSound(body); break;
      case tag::SymbolClass: symbolClass(body); break;
      case tag::FrameLabel:
        // The number of frames already ended is the zero-based frame being read: a label after two
        // ShowFrames belongs to frame 2.
        t.labels.push_back({std::string(body.string()), static_cast<std::uint32_t>(t.frameEnds.size())});
        break;
      case tag::SetBackgroundColor:
        // The first tag decides. One that is cut short also uses up the turn and leaves the
        // default colour.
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
        // Sprites inside a sprite are ignored, which also keeps the recursion through
        // readTimeline() one level deep.
        if (!nested) defineSprite(body);
        break;
      case tag::DefineButton: defineButton(body, 1); break;
      case tag::DefineButton2: defineButton(body, 2); break;
      case tag::DefineButtonCxform:
        if (Button* b = button(body.u16())) applyButtonCxform({body.here(), body.remaining()}, *b);
        break;
      case tag::DefineButtonSound:
        if (Button* b = button(body.u16())) parseButtonSounds({body.here(), body.remaining()}, offset(body), *b);
        break;
      case tag::ExportAssets:
        // Counted on the root even when the tag sits in a sprite: the frame is where the root had
        // got to.
        exportAssets(body, static_cast<std::uint32_t>(m_.root.frameEnds.size()));
        break;
      case tag::DefineBits:
      case tag::DefineBitsJPEG2:
      case tag::DefineBitsJPEG3:
      case tag::DefineBitsJPEG4:
      case tag::DefineBitsLossless:
      case tag::DefineBitsLossless2:
        defineBitmap(h.code, body);
        break;
      case tag::JPEGTables:
        if (!m_.jpegTablesLength) {
          m_.jpegTablesOffset = offset(body);
          m_.jpegTablesLength = static_cast<std::uint32_t>(body.remaining());
        }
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

  // Most of a long movie's tags place, move and remove characters, frame
  // after frame. Those are kept here in a loop that holds its place in a
  // register: the generic path's reader lives in memory, and every tag would
  // wait on it. Stops at any other tag, and at one the data cuts short, for
  // the generic path to deal with.
  void skimPlacements(Reader& r, Timeline& t) {
    const std::uint8_t* const start = r.here();
    const std::uint8_t* const end = start + r.remaining();
    const std::uint8_t* p = start;
    std::size_t grownAt = t.tags.size();
    const std::uint8_t* grownFrom = p;
    std::uint32_t seen = 0;  // bit (code & 31) for each code kept here
    std::size_t copied = copy_ ? copy_->size() : SIZE_MAX;
    while (end - p >= 2) {
      // The copy follows a little ahead, in small steps that the processor
      // overlaps with the reading, which mostly waits on each tag's length.
      if (static_cast<std::size_t>(p - base_) + kCopyStep / 2 > copied) {
        // With 512 bytes copied and `p` at 300, fewer than 256 are left ahead, so the copy goes on
        // to 812.
        copyUpTo(static_cast<std::size_t>(p - base_) + kCopyStep);
        copied = copy_->size();
      }
#if defined(__SSE2__) || defined(_M_X64)
      // Each tag's place waits on the one before: the bytes had better be near.
      _mm_prefetch(reinterpret_cast<const char*>(p) + 1024, _MM_HINT_T0);
#endif
      // Little-endian, with the code in the upper ten bits: the bytes 86 06 make 0x0686, code 26
      // with a body of 6 bytes.
      std::uint32_t v = p[0] | p[1] << 8, code = v >> 6, length = v & 0x3F;
      std::size_t head = 2;
      if (length == 0x3F) {
        if (end - p < 6) break;
        length = p[2] | p[3] << 8 | p[4] << 16 | static_cast<std::uint32_t>(p[5]) << 24;
        head = 6;
      }
      // The header is taken from what remains, not added to `length`, which may be close to the
      // 32-bit limit. Breaking before `p` moves leaves the whole tag to readTimeline(), which then
      // reports the cut.
      if (length > static_cast<std::size_t>(end - p) - head) break;
      if (code == tag::ShowFrame) {
        t.frameEnds.push_back(static_cast<std::uint32_t>(t.tags.size()));
      } else if (code == tag::PlaceObject2 || code == tag::RemoveObject2) {
        if (t.tags.size() == t.tags.capacity()) {
          reserveFor(t, t.tags.size() - grownAt, static_cast<std::size_t>(p - grownFrom), static_cast<std::size_t>(end - p));
          grownAt = t.tags.size(), grownFrom = p;
        }
        t.tags.push_back({static_cast<std::uint16_t>(code), static_cast<std::uint32_t>(p + head - base_), length});
      } else {
        break;
      }
      // The three codes differ in their low five bits, so one word can stand for them, and the
      // movie's bitset is written once after the loop rather than per tag.
      seen |= 1u << (code & 31);
      p += head + length;
    }
    for (std::uint16_t code : {tag::ShowFrame, tag::PlaceObject2, tag::RemoveObject2})
      if (seen >> (code & 31) & 1) m_.tagsUsed.set(code);
    r.skip(static_cast<std::size_t>(p - start));
  }

  // Room for the tags still to come: at first doubling, then judged from
  // the bytes per tag since the last growth (`since` tags ago, `bytes`
  // back), with an eighth to spare, and never more than the `left` bytes
  // could hold. The list then grows a few times early and is not copied
  // again, nor shrunk at the end.
  static void reserveFor(Timeline& t, std::size_t since, std::size_t bytes, std::size_t left) {
    // From an empty list with plenty of data left this gives 64, 128 and so on to 8192, where 4096
    // tags have passed since the last growth and the estimate takes over.
    std::size_t have = t.tags.size(), want = std::max<std::size_t>(2 * have, 64);
    if (since >= 4096) {
      // With 8192 tags held, 4096 of them from the last 40960 bytes, and 100000 bytes left, `more`
      // is 10000 and `want` 19506. `bytes` is not zero here, as each tag took at least two.
      std::size_t more = static_cast<std::size_t>(static_cast<double>(left) * static_cast<double>(since) /
                                                  static_cast<double>(bytes));
      want = have + more + more / 8 + 64;
    }
    // A tag takes at least two bytes for its header, hence half of `left`.
    t.tags.reserve(std::min(want, have + left / 2 + 1));
  }

  // Where the reader stands, counted from the movie's first byte, so the result holds for both the
  // source and the copy in Movie::data.
  std::uint32_t offset(const Reader& body) const { return static_cast<std::uint32_t>(body.here() - base_); }

  void keepControl(std::uint16_t code, Reader& body, Timeline& t) {
    t.tags.push_back({code, offset(body), static_cast<std::uint32_t>(body.remaining())});
  }

  // Only noted here: the records become paths when the shape is first drawn.
  void defineShape(Reader& body, int version) {
    std::uint16_t id = body.u16();
    Shape header;
    if (!body.ok() || !readShapeHeader(body, version, header)) return;
    // The index is the table's size before the shape is added, so it names the new entry. A header
    // that cannot be read returns above and leaves both lists unchanged. The other kinds of
    // character keep the same order of steps.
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

  void defineSound(Reader& body) {
    std::uint16_t id = body.u16();
    SoundDefinition d;
    d.id = id;
    // Sounds have a list of their own, outside the character dictionary.
    if (body.ok() && parseDefineSound(body, offset(body) - static_cast<std::uint32_t>(body.pos()), d))
      m_.sounds.push_back(d);
  }

  void symbolClass(Reader& body) {
    std::uint16_t n = body.u16();
    for (std::uint16_t i = 0; i < n && body.ok() && !body.atEnd(); ++i) {
      std::uint16_t id = body.u16();
      std::string_view name = body.string();
      if (body.ok()) m_.symbolClasses.emplace_back(std::string(name), id);
    }
  }

  void defineButton(Reader& body, int version) {
    std::uint16_t id = body.u16();
    Button b;
    if (!body.ok() || !parseButton({body.here(), body.remaining()}, offset(body), version, b)) return;
    m_.characters.push_back({id, CharacterKind::Button, static_cast<std::uint32_t>(m_.buttons.size())});
    m_.buttons.push_back(std::move(b));
  }

  // A button defined so far; the dictionary is indexed only after loading.
  Button* button(std::uint16_t id) {
    // The pointer returned is good until another button is added, which may move the vector's
    // contents.
    for (const Character& c : m_.characters)
      if (c.id == id && c.kind == CharacterKind::Button) return &m_.buttons[c.index];
    return nullptr;
  }

  void exportAssets(Reader& body, std::uint32_t frame) {
    std::uint16_t count = body.u16();
    for (std::uint16_t i = 0; i < count && body.ok() && !body.atEnd(); ++i) {
      std::uint16_t id = body.u16();
      std::string_view name = body.string();
      if (body.ok()) {
        m_.exports.emplace_back(std::string(name), id);
        // Grows together with `exports`, so one index serves both.
        m_.exportFrames.push_back(frame);
      }
    }
  }

  void defineMorph(Reader& body, int version) {
    std::uint16_t id = body.u16();
    TwipRect start, end;
    if (!body.ok() || !readMorphHeader(body, start, end)) return;
    m_.characters.push_back({id, CharacterKind::Morph, static_cast<std::uint32_t>(m_.morphs.size())});
    m_.morphs.add(start, end, offset(body), static_cast<std::uint32_t>(body.remaining()), version);
  }

  void defineBitmap(std::uint16_t code, Reader& body) {
    std::uint32_t start = offset(body);
    std::uint16_t id = body.u16();
    BitmapDef b;
    if (!body.ok() || !readBitmapTag(code, body, start, b)) return;
    m_.characters.push_back({id, CharacterKind::Bitmap, static_cast<std::uint32_t>(m_.bitmaps.size())});
    m_.bitmaps.push_back(b);
  }

  void defineSprite(Reader& body) {
    std::uint16_t id = body.u16();
    Timeline t;
    t.frameCount = body.u16();
    if (!body.ok()) return;
    // The result is not looked at: a sprite cut short keeps the tags read so far.
    readTimeline(body, t, true);
    m_.characters.push_back({id, CharacterKind::Sprite, static_cast<std::uint32_t>(m_.sprites.size())});
    m_.sprites.push_back(std::move(t));
  }

  static constexpr std::size_t kCopyStep = 512;
  Movie& m_;
  const std::uint8_t* base_;
  std::vector<std::uint8_t>* copy_ = nullptr;
  std::size_t size_ = 0;
  bool backgroundSet_ = false;
};

// One character per id: the first definition wins, as in Flash Player.
void indexCharacters(std::vector<Character>& c) {
  // A stable sort keeps equal ids in file order, and unique() keeps the first of each run: ids 5,
  // 3, 5 end as 3 and the earlier 5. The tables themselves are not reordered, so each `index`
  // stays right.
  std::stable_sort(c.begin(), c.end(), [](const Character& a, const Character& b) { return a.id < b.id; });
  c.erase(std::unique(c.begin(), c.end(), [](const Character& a, const Character& b) { return a.id == b.id; }),
          c.end());
  shrinkToFit(c);
}

void indexSounds(std::vector<SoundDefinition>& s) {
  std::stable_sort(s.begin(), s.end(), [](const SoundDefinition& a, const SoundDefinition& b) { return a.id < b.id; });
  s.erase(std::unique(s.begin(), s.end(), [](const SoundDefinition& a, const SoundDefinition& b) { return a.id == b.id; }),
          s.end());
  shrinkToFit(s);
}

void shrink(Timeline& t) {
  trimSlack(t.tags);
  trimSlack(t.frameEnds);
  shrinkToFit(t.labels);
}

}  // namespace

const SoundDefinition* Movie::findSound(std::uint16_t id) const {
  // lower_bound finds the first id not less than the one asked for, so equality is tested as well:
  // among 3 and 7, a search for 5 lands on 7 and gives null.
  auto it = std::lower_bound(sounds.begin(), sounds.end(), id,
                             [](const SoundDefinition& s, std::uint16_t v) { return s.id < v; });
  return it != sounds.end() && it->id == id ? &*it : nullptr;
}

const Character* Movie::find(std::uint16_t id) const {
  auto it = std::lower_bound(characters.begin(), characters.end(), id,
                             [](const Character& c, std::uint16_t v) { return c.id < v; });
  return it != characters.end() && it->id == id ? &*it : nullptr;
}

const Font* Movie::font(std::uint16_t id) const {
  const Character* c = find(id);
  return c && c->kind == CharacterKind::Font ? &fonts[c->index] : nullptr;
}

// Counts capacity rather than size, as unused room is held too. It is an estimate: the allocator's
// own bookkeeping is not in it.
std::size_t Movie::bytes() const {
  auto timeline = [](const Timeline& t) {
    std::size_t n = sizeof(Timeline) + t.tags.capacity() * sizeof(ControlTag) +
                    t.frameEnds.capacity() * sizeof(std::uint32_t) + t.labels.capacity() * sizeof(FrameLabel);
    // Names of up to 15 characters are taken to live inside the string object, which the size of
    // FrameLabel already covers.
    for (const FrameLabel& l : t.labels) n += l.name.capacity() > 15 ? l.name.capacity() : 0;
    return n;
  };
  std::size_t n = sizeof(Movie) + timeline(root) + data.capacity() + store.bytes() + shapes.bytes() + morphs.bytes() +
                  characters.capacity() * sizeof(Character) + bitmaps.capacity() * sizeof(BitmapDef);
  for (const auto& e : exports) n += sizeof(e) + e.first.capacity();
  for (const Button& b : buttons)
    n += sizeof(Button) + b.records.capacity() * sizeof(ButtonRecord) + b.actions.capacity() * sizeof(ButtonAction);
  for (const Timeline& t : sprites) n += timeline(t);
  n += sounds.capacity() * sizeof(SoundDefinition);
  for (const auto& c : symbolClasses) n += sizeof(c) + c.first.capacity();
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
    // The status hangs on the wording from openContainer(), so the two texts have to change
    // together.
    result.status = c.error == "the movie is too large" ? LoadStatus::TooLarge : LoadStatus::NotAMovie;
    result.message = c.error;
    return result;
  }
  // On the heap from the start: the morph table holds a reference to this Movie's `data`, so the
  // object has to keep its address. At the end only the pointer is moved.
  auto movie = std::make_unique<Movie>();
  Movie& m = *movie;
  m.header.version = c.version;
  m.header.compressed = c.compressed;
  m.header.fileLength = c.fileLength;
  // Kept whole: control tags are read from it as they run, shapes when
  // first drawn. An uncompressed movie is read where it lies and copied as
  // the reading goes.
  std::span<const std::uint8_t> bytes = c.body;
  if (c.compressed) {
    m.data = std::move(c.inflated);
    // Trimming may move the bytes, so `bytes` is pointed at them only afterwards.
    trimSlack(m.data);
    bytes = m.data;
  }
  Reader r(bytes.data(), bytes.size());
  m.header.stage = readRect(r);
  // Fixed point with eight fraction bits: 0x1880 gives 24.5.
  m.header.frameRate = r.u16() / 256.0f;
  m.header.frameCount = r.u16();
  if (!r.ok()) {
    result.status = LoadStatus::Damaged;
    result.message = "the movie header is cut short";
    return result;
  }
  // The base is the start of the body, not where `r` stands, so offsets and the copy include the
  // movie header.
  Parser p(m, bytes.data());
  if (!c.compressed) p.copyInto(m.data, bytes.size());
  m.root.frameCount = m.header.frameCount;
  // The walk comes first in the condition, as && would skip it for a truncated container.
  bool complete = p.readTimeline(r, m.root, false) && !c.truncated;
  // Copying ahead happens only in skimPlacements(), so bytes after its last step, or after End,
  // may still be missing. The noted offsets need them in Movie::data. For a compressed movie this
  // does nothing.
  p.copyUpTo(bytes.size());
  // Has to wait until the tags are read: definitions added later would break the order that find()
  // relies on.
  indexCharacters(m.characters);
  indexSounds(m.sounds);
  shrink(m.root);
  for (Timeline& t : m.sprites) shrink(t);
  shrinkToFit(m.sprites);
  shrinkToFit(m.buttons);
  shrinkToFit(m.bitmaps);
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
