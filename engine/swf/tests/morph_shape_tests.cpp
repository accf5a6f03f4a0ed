#include <gtest/gtest.h>

#include "engine/swf/morph_shape.h"
#include "engine/swf/movie.h"
#include "engine/swf/shape_paths.h"
#include "tools/swfwriter/morph_writer.h"

using namespace engine::swf;

namespace {

// A square at the origin whose right side moves out by 400 twips.
swfwriter::MorphWriter square(int version) {
  swfwriter::MorphWriter m(version);
  int fill = m.addFill(swfwriter::FillStyle::solid({255, 0, 0}), swfwriter::FillStyle::solid({0, 0, 255}));
  m.start().fill1(fill);
  m.start().rectangle({0, 400, 0, 400});
  m.end().rectangle({0, 800, 0, 400});
  return m;
}

// Where the offset to the end records sits in a body after its id.
std::size_t offsetField(const std::vector<std::uint8_t>& body, int version) {
  Reader r(body.data() + 2, body.size() - 2);
  for (int i = 0; i < (version >= 2 ? 4 : 2); ++i) readRect(r);
  return 2 + r.pos() + (version >= 2 ? 1 : 0);
}

std::int32_t widest(const ShapeStore& s) {
  std::int32_t x = 0;
  for (const TwipPoint& p : s.points) x = std::max(x, p.x);
  return x;
}

}  // namespace

// The end records are found through their offset, and right after the
// start records when the offset is zero or points outside the body.
TEST(MorphShape, EndRecordsAreFoundWithOrWithoutTheirOffset) {
  for (int version : {1, 2}) {
    for (std::uint32_t offset : {~0u, 0u, 0x7FFFFFFFu}) {
      SCOPED_TRACE(testing::Message() << "version " << version << " offset " << offset);
      std::vector<std::uint8_t> body = square(version).body(1);
      if (offset != ~0u) {
        std::size_t at = offsetField(body, version);
        for (int i = 0; i < 4; ++i) body[at + i] = static_cast<std::uint8_t>(offset >> (8 * i));
      }
      MorphDefinition d;
      ASSERT_TRUE(parseMorphShape(Reader(body.data() + 2, body.size() - 2), version, d));
      ASSERT_EQ(d.edges.size(), 4u);
      ShapeScratch scratch;
      ShapeStore store;
      Shape shape;
      morphAt(d, 65535, scratch, store, shape);
      EXPECT_EQ(widest(store), 800);
      morphAt(d, 32768, scratch, store, shape);
      EXPECT_EQ(widest(store), 600);
      EXPECT_EQ(shape.pathCount, 1u);
      EXPECT_EQ(store.fills[0].color.r, 127);
      EXPECT_EQ(store.fills[0].color.b, 128);
    }
  }
}

// The header is checked at load; a definition found damaged when first
// drawn has no paths but keeps its bounds.
TEST(MorphShape, DamagedDefinitionsDrawNothing) {
  std::vector<std::uint8_t> body = square(1).body(7);
  body[offsetField(body, 1) + 5] = 0x77;  // the first fill's type
  swfwriter::MovieWriter w;
  w.tag(46, body);
  w.tag(46, {8, 0, 0x00});  // bounds cut short: no character at all
  w.showFrame();
  ParseResult r = parseMovie(w.bytes());
  ASSERT_TRUE(r.movie);
  EXPECT_FALSE(r.movie->find(8));
  const Character* c = r.movie->find(7);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->kind, CharacterKind::Morph);
  EXPECT_EQ(r.movie->morphs.at(c->index, 100).pathCount, 0u);
  EXPECT_EQ(r.movie->morphs.bounds(c->index, 65535).xMax, 800);
}
