#include <gtest/gtest.h>

#include "engine/swf/movie.h"
#include "tools/swfwriter/bit_writer.h"
#include "tools/swfwriter/movie_writer.h"
#include "tools/swfwriter/shape_writer.h"

using namespace engine::swf;

namespace {

std::unique_ptr<const Movie> load(const swfwriter::MovieWriter& w) {
  ParseResult r = parseMovie(w.bytes());
  EXPECT_EQ(r.status, LoadStatus::Ok) << r.message;
  return std::move(r.movie);
}

}  // namespace

// Loading leaves the records alone; the first use of a shape makes its
// paths, and later uses get the same ones.
TEST(ShapeTable, EachShapeIsConvertedOnFirstUseOnly) {
  swfwriter::MovieWriter w;
  std::uint16_t square = w.defineRectangle({0, 200, 0, 200}, {255, 0, 0});
  swfwriter::ShapeWriter ring;
  ring.fill1(ring.addFill(swfwriter::FillStyle::solid({0, 0, 255})));
  ring.rectangle({0, 1000, 0, 1000});
  ring.ellipse(500, 500, 300, 200);
  w.tag(ring.tagCode(), ring.body(7));
  w.showFrame();
  std::unique_ptr<const Movie> m = load(w);
  ASSERT_TRUE(m->find(square) && m->find(7));
  EXPECT_TRUE(m->store.paths.empty());
  EXPECT_TRUE(m->store.refs.empty());

  const Shape& first = m->shapes[m->find(7)->index];
  EXPECT_EQ(first.pathCount, 1u);
  EXPECT_EQ(first.bounds.xMax, 1000);
  std::size_t refs = m->store.refs.size();
  EXPECT_EQ(refs, 12u);  // the square's four lines and the ellipse's eight curves
  EXPECT_EQ(&m->shapes[m->find(7)->index], &first);
  EXPECT_EQ(m->store.refs.size(), refs);

  EXPECT_EQ(m->shapes[m->find(square)->index].pathCount, 1u);
  EXPECT_EQ(m->store.refs.size(), refs + 4);
}

// The header is checked at load; records found damaged when the shape is
// first used leave it without paths, its bounds kept, the store untouched.
TEST(ShapeTable, RecordsDamagedPastTheHeaderGiveAnEmptyShape) {
  struct Case {
    const char* what;
    void (*styles)(swfwriter::BitWriter&);
  } cases[] = {
      {"unknown fill type", [](swfwriter::BitWriter& b) {
         b.u8(1);
         b.u8(0x77);
       }},
      {"line styles beyond the data", [](swfwriter::BitWriter& b) {
         b.u8(0);
         b.u8(200);
       }},
      {"gradient cut short", [](swfwriter::BitWriter& b) {
         b.u8(1);
         b.u8(0x10);
         b.u8(0);  // identity matrix, then a gradient of fifteen stops
         b.u8(0x0F);
       }},
  };
  for (const Case& c : cases) {
    swfwriter::MovieWriter w;
    swfwriter::BitWriter shape;
    shape.u16(5);
    swfwriter::writeRect(shape, {-40, 300, 10, 200});
    c.styles(shape);
    shape.u16(0);
    w.tag(swfwriter::tag::DefineShape3, shape.take());
    w.showFrame();
    std::unique_ptr<const Movie> m = load(w);
    ASSERT_TRUE(m->find(5)) << c.what;
    const Shape& s = m->shapes[m->find(5)->index];
    EXPECT_EQ(s.pathCount, 0u) << c.what;
    EXPECT_EQ(s.bounds.xMin, -40) << c.what;
    EXPECT_EQ(s.bounds.yMax, 200) << c.what;
    EXPECT_TRUE(m->store.fills.empty() && m->store.gradients.empty() && m->store.stops.empty()) << c.what;
  }
}
