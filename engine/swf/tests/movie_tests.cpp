/*
 * Checks the whole way from file bytes to a parsed movie, and the parsing of single place and
 * remove bodies. Movies are built with swfwriter, then parsed as they are, compressed, or with
 * bytes damaged by hand. The load status tells how far a file could be used: a bad container gives
 * no movie, a tag stream that breaks off keeps what came before, and a bad definition inside a
 * sound stream still loads. Several tests also bound the movie's memory, so that claimed sizes
 * cannot drive what is allocated.
 */
#include <gtest/gtest.h>

#include "engine/swf/movie.h"
#include "engine/swf/place.h"
#include "engine/swf/tags.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_writer.h"
#include "tools/swfwriter/timeline_writer.h"

using namespace engine::swf;

namespace {

// The movie's bytes with its End tag replaced by raw bytes, the header's
// length fixed up: for tags the writer would never write.
std::vector<std::uint8_t> withRawTail(const swfwriter::MovieWriter& m, const std::vector<std::uint8_t>& tail) {
  std::vector<std::uint8_t> b = m.bytes();
  // The End tag is a bare two-byte header with no body.
  b.resize(b.size() - 2);
  b.insert(b.end(), tail.begin(), tail.end());
  std::uint32_t n = static_cast<std::uint32_t>(b.size());
  // The file length sits in bytes 4 to 7, lowest byte first: 300 is stored as 2C 01 00 00. This
  // needs the uncompressed form, where the length is that of the file itself.
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
  return b;
}

// Writes the header alone, so a test can claim a length that the bytes behind it do not have.
std::vector<std::uint8_t> tagHeader(std::uint16_t code, std::uint32_t length) {
  swfwriter::BitWriter w;
  swfwriter::MovieWriter::writeTagHeader(w, code, length);
  return w.take();
}

swfwriter::MovieWriter twoFrameMovie() {
  swfwriter::MovieWriter::Header h;
  h.version = 8;
  h.stage = {0, 4000, 0, 3000};
  // The rate is stored in 256ths of a frame per second: 25 << 8 is 6400 and reads back as 25.
  h.rate = 25 << 8;
  swfwriter::MovieWriter m(h);
  m.backgroundColor({10, 20, 30});
  // A tag code has ten bits; 999 fits, so the mask leaves it as it is.
  m.tag(999 & 0x3FF, {1, 2, 3, 4, 5, 6, 7, 8});  // a tag nobody knows
  m.place(m.defineRectangle({0, 200, 0, 200}, {255, 0, 0}), 1);
  m.tag(swfwriter::tag::FrameLabel, swfwriter::frameLabel("start"));
  m.showFrame();
  m.remove(1);
  m.tag(swfwriter::tag::FrameLabel, swfwriter::frameLabel("end"));
  m.showFrame();
  return m;
}

swfwriter::ColorTransform addRed(std::int32_t v) {
  swfwriter::ColorTransform cx;
  cx.rAdd = v;
  return cx;
}

// The smallest useful placement: character 9 at depth 5, with a default matrix behind them.
swfwriter::Placement fivePlacedAtNine() {
  swfwriter::Placement p;
  p.depth = 5;
  p.character = 9;
  p.matrix = swfwriter::Matrix{};
  return p;
}

}  // namespace

TEST(Movie, PlainAndCompressedReadTheSame) {
  swfwriter::MovieWriter w = twoFrameMovie();
  for (bool compressed : {false, true}) {
    ParseResult r = parseMovie(w.bytes(compressed));
    ASSERT_EQ(r.status, LoadStatus::Ok) << r.message;
    const Movie& m = *r.movie;
    // The one expectation that differs between the two rounds.
    EXPECT_EQ(m.header.compressed, compressed);
    EXPECT_EQ(m.header.version, 8);
    EXPECT_EQ(m.header.stage.xMax, 4000);
    EXPECT_EQ(m.header.stage.yMax, 3000);
    EXPECT_FLOAT_EQ(m.header.frameRate, 25);
    EXPECT_EQ(m.root.frameCount, 2u);
    EXPECT_EQ(m.background.r, 10);
    EXPECT_EQ(m.background.b, 30);
    ASSERT_EQ(m.shapes.size(), 1u);
    ASSERT_NE(m.find(1), nullptr);
    EXPECT_EQ(m.find(1)->kind, CharacterKind::Shape);
    // The writer gave the rectangle id 1, and nothing else in the movie defines a character.
    EXPECT_EQ(m.find(2), nullptr);
    // Frame 0 places, frame 1 removes; the unknown tag was skipped by its length.
    ASSERT_EQ(m.root.frameEnds.size(), 2u);
    EXPECT_EQ(m.root.tags[m.root.firstTag(0)].code, tag::PlaceObject2);
    EXPECT_EQ(m.root.tags[m.root.firstTag(1)].code, tag::RemoveObject2);
    // Frame 1 was written as a remove, a label and a ShowFrame. Just the remove stays in the tag
    // list: labels go to a list of their own and a ShowFrame becomes an entry in frameEnds.
    EXPECT_EQ(m.root.endTag(1) - m.root.firstTag(1), 1u);
    ASSERT_EQ(m.root.labels.size(), 2u);
    EXPECT_EQ(m.root.labels[0].name, "start");
    EXPECT_EQ(m.root.labels[0].frame, 0u);
    EXPECT_EQ(m.root.labels[1].frame, 1u);
    // A skipped tag is still noted as used.
    EXPECT_TRUE(m.tagsUsed[999 & 0x3FF]);
  }
}

TEST(Movie, BadContainersAreRefusedWithAMessage) {
  swfwriter::MovieWriter w = twoFrameMovie();
  std::vector<std::uint8_t> lzma = w.bytes();
  lzma[0] = 'Z';
  std::vector<std::uint8_t> damagedZlib = w.bytes(true);
  // The first eight bytes are never compressed, so the signature and the declared length stay
  // readable and only the zlib data is spoilt.
  for (std::size_t i = 8; i < damagedZlib.size(); ++i) damagedZlib[i] ^= 0x5A;
  std::vector<std::uint8_t> huge = w.bytes(true);
  // This is the highest byte of the length, so the size is refused by what it declares, before the
  // data could be inflated to it.
  huge[7] = 0x7F;  // declares about 2 GB inflated
  std::vector<std::uint8_t> headerOnly = w.bytes();
  // Leaves four bytes after the eight of the file header. The stage rectangle needs more: reaching
  // 4000 takes 13 bits a side with the sign, and 5 + 4 * 13 = 57 bits fill eight bytes.
  headerOnly.resize(12);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    LoadStatus status;
  } cases[] = {
      {"empty", {}, LoadStatus::NotAMovie},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, LoadStatus::NotAMovie},
      {"lzma", lzma, LoadStatus::NotAMovie},
      {"damaged zlib", damagedZlib, LoadStatus::NotAMovie},
      {"huge declared size", huge, LoadStatus::TooLarge},
      {"cut in the stage rectangle", headerOnly, LoadStatus::Damaged},
  };
  for (const Case& c : cases) {
    ParseResult r = parseMovie(c.bytes);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_FALSE(r.movie) << c.what;
    EXPECT_FALSE(r.message.empty()) << c.what;
  }
}

TEST(Movie, HostileLengthsKeepWhatCameBefore) {
  swfwriter::MovieWriter w;
  w.place(w.defineRectangle({0, 200, 0, 200}, {255, 0, 0}), 1);
  w.showFrame();
  // Claims about 2 GB of body, of which three bytes follow.
  std::vector<std::uint8_t> longTag = tagHeader(swfwriter::tag::PlaceObject2, 0x7FFFFFFF);
  longTag.insert(longTag.end(), {1, 2, 3});
  std::vector<std::uint8_t> cutHeader = {0x3F};  // half a tag header
  // 0x3F in the short length field announces the long form, so a body of 63 bytes already needs
  // the six-byte header.
  std::vector<std::uint8_t> longLength = tagHeader(swfwriter::tag::ShowFrame, 0x3F);
  longLength.resize(4);  // long form, its 32-bit length cut
  for (const auto& tail : {longTag, cutHeader, longLength}) {
    ParseResult r = parseMovie(withRawTail(w, tail));
    // Unlike a bad container, a stream that breaks off yields both a message and a movie with the
    // frames read so far.
    ASSERT_EQ(r.status, LoadStatus::Truncated);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(r.movie->root.frameEnds.size(), 1u);
    EXPECT_EQ(r.movie->shapes.size(), 1u);
    EXPECT_LE(r.movie->bytes(), 64u * 1024);
  }
}

TEST(Movie, CountsBeyondTheDataDefineNothing) {
  swfwriter::MovieWriter w;
  swfwriter::BitWriter shape;
  shape.u16(7);
  swfwriter::writeRect(shape, {0, 100, 0, 100});
  // 0xFF as the count says that the real count follows in 16 bits.
  shape.u8(0xFF);
  shape.u16(0xFFFF);  // 65535 fill styles in four bytes
  shape.u32(0);
  w.tag(swfwriter::tag::DefineShape3, shape.take());
  swfwriter::BitWriter sprite;
  sprite.u16(8);
  sprite.u16(0xFFFF);  // claims 65535 frames, has none
  w.tag(swfwriter::tag::DefineSprite, sprite.take());
  w.showFrame();
  ParseResult r = parseMovie(w.bytes());
  // Both tags have correct lengths, so the parser steps over the bad contents and the file as a
  // whole is fine.
  ASSERT_EQ(r.status, LoadStatus::Ok);
  EXPECT_EQ(r.movie->find(7), nullptr);
  ASSERT_NE(r.movie->find(8), nullptr);
  const Timeline& t = r.movie->sprites[r.movie->find(8)->index];
  // The claimed count is kept as declared, while frameEnds holds only frames that were really
  // found.
  EXPECT_EQ(t.frameCount, 0xFFFFu);
  EXPECT_TRUE(t.frameEnds.empty());  // nothing allocated for frames that are not there
  EXPECT_LE(r.movie->bytes(), 16u * 1024);
}

// Runs of placements are kept by a loop of their own: every tag, short and
// long header alike, must keep its code and body, and the movie's copy of
// the data must be whole, however the run ends.
TEST(Movie, LongRunsOfPlacementsKeepEveryTagAndItsBody) {
  swfwriter::MovieWriter w;
  std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> kept;
  for (int i = 0; i < 3000; ++i) {
    // Six placements, then a remove, over and over, so the code changes within a run.
    std::uint16_t code = i % 7 == 6 ? swfwriter::tag::RemoveObject2 : swfwriter::tag::PlaceObject2;
    // Lengths go from 0 to 79, which crosses 63, where headers turn long. The fill byte follows i,
    // so a body taken from a neighbouring tag would differ.
    std::vector<std::uint8_t> body(static_cast<std::size_t>(i % 80), static_cast<std::uint8_t>(i));
    w.tag(code, body);
    kept.push_back({code, body});
    if (i % 10 == 9) w.showFrame();
    // 1500 is in the middle of a frame, so the run is broken by this tag and not by a ShowFrame.
    // It is left out of kept because the movie does not list it.
    if (i == 1500) w.tag(999 & 0x3FF, {1, 2});  // another tag in the middle of the run
  }
  std::vector<std::uint8_t> plain = w.bytes();
  for (bool compressed : {false, true}) {
    ParseResult r = parseMovie(compressed ? w.bytes(true) : plain);
    ASSERT_EQ(r.status, LoadStatus::Ok) << r.message;
    const Movie& m = *r.movie;
    // The movie's data is the file without its first eight bytes, inflated if need be, and so the
    // same in both rounds.
    EXPECT_EQ(m.data, std::vector<std::uint8_t>(plain.begin() + 8, plain.end()));
    // One ShowFrame for every ten tags: 3000 / 10.
    EXPECT_EQ(m.root.frameEnds.size(), 300u);
    ASSERT_EQ(m.root.tags.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      std::span<const std::uint8_t> body = m.body(m.root.tags[i]);
      ASSERT_EQ(m.root.tags[i].code, kept[i].first) << i;
      ASSERT_EQ(std::vector<std::uint8_t>(body.begin(), body.end()), kept[i].second) << i;
    }
    EXPECT_LE(m.bytes(), 2 * plain.size() + 4096);
  }
}

TEST(Movie, FirstDefinitionOfAnIdWins) {
  swfwriter::MovieWriter w;
  swfwriter::ShapeWriter red, blue;
  red.addFill(swfwriter::FillStyle::solid({255, 0, 0}));
  blue.addFill(swfwriter::FillStyle::solid({0, 0, 255}));
  for (swfwriter::ShapeWriter* s : {&red, &blue}) {
    s->fill1(1);
    s->rectangle({0, 100, 0, 100});
    // Both shapes claim id 3, red first.
    w.tag(s->tagCode(), s->body(3));
  }
  w.showFrame();
  ParseResult r = parseMovie(w.bytes());
  ASSERT_NE(r.movie->find(3), nullptr);
  const Shape& s = r.movie->shapes[r.movie->find(3)->index];
  // Goes from the shape to its first path, and from that path's style to the fill. Blue would give
  // 0 here.
  EXPECT_EQ(r.movie->store.fills[r.movie->store.paths[s.firstPath].style].color.r, 255);
}

TEST(Place, EveryFieldOfPlaceObject2And3) {
  swfwriter::Placement p;
  p.depth = 12;
  p.character = 34;
  p.move = true;
  // The two scales come first here: 2 reads back as a, 3 as d, then 0.5 as b and -0.5 as c.
  p.matrix = swfwriter::Matrix{2, 3, 0.5, -0.5, 400, -60};
  p.colorTransform = swfwriter::ColorTransform{0.5, 1, 2, 0.25, 10, -20, 30, -255};
  p.ratio = 777;
  p.name = "clip";
  p.clipDepth = 40;
  // A blur and a drop shadow, then the blend mode behind them.
  std::vector<std::uint8_t> filters = {2, 1};
  // A blur is nine bytes after its kind and a drop shadow 23, so the list takes 2 + 9 + 1 + 23 =
  // 35 bytes.
  filters.insert(filters.end(), 9, 0x11);
  filters.push_back(0);
  filters.insert(filters.end(), 23, 0x22);
  for (bool three : {false, true}) {
    swfwriter::Placement q = p;
    if (three) {
      q.filters = filters;
      q.blendMode = 3;
    }
    std::vector<std::uint8_t> body = three ? swfwriter::placeObject3(q) : swfwriter::placeObject2(q);
    Place got;
    ASSERT_TRUE(parsePlace(three ? tag::PlaceObject3 : tag::PlaceObject2, body, got));
    EXPECT_EQ(got.depth, 12);
    EXPECT_TRUE(got.move);
    EXPECT_EQ(got.character, 34);
    EXPECT_FLOAT_EQ(got.matrix.a, 2);
    EXPECT_FLOAT_EQ(got.matrix.d, 3);
    EXPECT_FLOAT_EQ(got.matrix.b, 0.5f);
    EXPECT_FLOAT_EQ(got.matrix.c, -0.5f);
    EXPECT_EQ(got.matrix.tx, 400);
    EXPECT_FLOAT_EQ(got.colorTransform.rMul, 0.5f);
    EXPECT_FLOAT_EQ(got.colorTransform.bMul, 2);
    EXPECT_FLOAT_EQ(got.colorTransform.aMul, 0.25f);
    EXPECT_EQ(got.colorTransform.gAdd, -20);
    EXPECT_EQ(got.colorTransform.aAdd, -255);
    EXPECT_EQ(got.ratio, 777);
    EXPECT_EQ(got.name, "clip");
    EXPECT_EQ(got.clipDepth, 40);
    // The blend mode follows the filters directly, so a wrong size for either would read it from
    // the wrong byte. PlaceObject2 has no such field and leaves 0.
    EXPECT_EQ(got.blendMode, three ? 3 : 0);
  }
}

TEST(Place, ShortBodiesAndTheOldForms) {
  std::vector<std::uint8_t> full = swfwriter::placeObject2(fivePlacedAtNine());
  // The flags, depth and character take 1 + 2 + 2 = 5 bytes, so each shorter piece lacks part of
  // them.
  for (std::size_t n = 0; n < 5; ++n) {
    Place p;
    EXPECT_FALSE(parsePlace(tag::PlaceObject2, std::span(full.data(), n), p)) << n;
  }
  Place p1;
  ASSERT_TRUE(parsePlace(tag::PlaceObject,
                         swfwriter::placeObject(3, 4, {1, 1, 0, 0, 20, 40}, addRed(50)),
                         p1));
  EXPECT_EQ(p1.character, 3);
  EXPECT_EQ(p1.depth, 4);
  EXPECT_EQ(p1.matrix.ty, 40);
  EXPECT_TRUE(p1.hasColorTransform);
  EXPECT_EQ(p1.colorTransform.rAdd, 50);

  std::uint16_t depth = 0;
  EXPECT_TRUE(parseRemove(tag::RemoveObject, swfwriter::removeObject(3, 17), depth));
  // The older remove stores the character before the depth, so 3 here would mean the wrong field
  // was read.
  EXPECT_EQ(depth, 17);
  std::vector<std::uint8_t> two = {9, 0};
  EXPECT_TRUE(parseRemove(tag::RemoveObject2, two, depth));
  EXPECT_EQ(depth, 9);
  // Two bytes are a full RemoveObject2, but the older form needs four.
  EXPECT_FALSE(parseRemove(tag::RemoveObject, two, depth));
}
