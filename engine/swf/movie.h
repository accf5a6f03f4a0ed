#pragma once
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/swf/button.h"
#include "engine/swf/bitmap_tags.h"
#include "engine/swf/reader.h"
#include "engine/swf/shape.h"
#include "engine/swf/morph_table.h"
#include "engine/swf/shape_table.h"
#include "engine/swf/sound_tags.h"
#include "engine/swf/font.h"
#include "engine/swf/text_tags.h"

namespace engine::swf {

struct Header {
  std::uint8_t version = 0;
  bool compressed = false;
  std::uint32_t fileLength = 0;  // as declared: the uncompressed size
  TwipRect stage;
  float frameRate = 0;  // frames per second
  std::uint16_t frameCount = 0;  // as declared
};

// A tag a timeline runs when it enters a frame; its body stays raw in the
// movie's data and is read when it runs, so DoAction bytes stay there for a
// script engine.
struct ControlTag {
  std::uint16_t code = 0;
  std::uint32_t offset = 0, length = 0;
};

struct FrameLabel {
  std::string name;
  std::uint32_t frame = 0;
};

struct Timeline {
  std::uint32_t frameCount = 0;  // declared, or the frames found if more
  std::vector<ControlTag> tags;
  std::vector<std::uint32_t> frameEnds;  // frame i runs tags [end(i-1), end(i))
  std::vector<FrameLabel> labels;
  ControlTag streamHead;  // its SoundStreamHead; code 0 when it has no stream sound

  std::uint32_t firstTag(std::uint32_t frame) const {
    if (frame == 0) return 0;
    return frame - 1 < frameEnds.size() ? frameEnds[frame - 1] : static_cast<std::uint32_t>(tags.size());
  }
  std::uint32_t endTag(std::uint32_t frame) const {
    return frame < frameEnds.size() ? frameEnds[frame] : static_cast<std::uint32_t>(tags.size());
  }
};

enum class CharacterKind : std::uint8_t {
  Shape,
  Sprite,
  Button,
  Morph,
  Bitmap,
  Font,
  Text,      // static text
  EditText,
};
struct Character {
  std::uint16_t id = 0;
  CharacterKind kind = CharacterKind::Shape;
  std::uint32_t index = 0;  // into the table of its kind
};

// A parsed movie, immutable but for shapes turned into paths on first use.
// Not copied: its shapes refer to its own data and store.
struct Movie {
  Header header;
  Rgba background{255, 255, 255, 255};
  Timeline root;
  std::vector<Timeline> sprites;
  std::vector<Button> buttons;
  std::vector<std::uint8_t> data;  // the movie after its signature, uncompressed
  ShapeStore store;                // the paths of the shapes converted so far
  ShapeTable shapes{data, store};
  std::vector<Font> fonts;
  std::vector<StaticText> texts;
  std::vector<EditTextDef> editTexts;
  MorphTable morphs{data};
  std::vector<Character> characters;  // sorted by id, one per id
  std::vector<std::pair<std::string, std::uint16_t>> exports;  // linkage name, character id
  std::vector<std::uint32_t> exportFrames;  // per export, the root frame its tag is in
  std::vector<BitmapDef> bitmaps;
  std::uint32_t jpegTablesOffset = 0, jpegTablesLength = 0;  // the first JPEGTables, for DefineBits
  std::bitset<1024> tagsUsed;
  std::vector<SoundDefinition> sounds;  // sorted by id, one per id
  std::vector<std::pair<std::string, std::uint16_t>> symbolClasses;  // for StartSound2

  const Character* find(std::uint16_t id) const;
  const SoundDefinition* findSound(std::uint16_t id) const;
  const Font* font(std::uint16_t id) const;  // null when `id` is no font
  std::span<const std::uint8_t> body(const ControlTag& t) const { return {data.data() + t.offset, t.length}; }
  std::span<const std::uint8_t> bytes(const ByteRange& r) const { return {data.data() + r.offset, r.length}; }
  std::size_t bytes() const;  // memory held, for the size budget
};

enum class LoadStatus : std::uint8_t {
  Ok,
  Truncated,  // the data ends early; what was read plays
  NotAMovie,
  Damaged,
  TooLarge,
};

struct ParseResult {
  LoadStatus status = LoadStatus::NotAMovie;
  std::string message;  // empty when Ok
  std::unique_ptr<const Movie> movie;  // set for Ok and Truncated
};

ParseResult parseMovie(std::span<const std::uint8_t> file);

}  // namespace engine::swf
