/*
 * Checks the reading of filter lists, alone and inside a PlaceObject3 body. Records are filled in
 * by hand, turned into bytes by swfwriter and read back with readFilters or parsePlace, so writer
 * and reader have to agree on each layout. Damaged input is made by cutting written bytes short or
 * by spelling out small byte lists.
 */
#include <gtest/gtest.h>

#include "engine/swf/filters.h"
#include "engine/swf/place.h"
#include "engine/swf/reader.h"
#include "engine/swf/tags.h"
#include "tools/swfwriter/filter_writer.h"
#include "tools/swfwriter/timeline_writer.h"

namespace {

using engine::swf::Filter;
using engine::swf::FilterKind;

// Reads one list from its count byte on. The filters are returned even when ok comes back false,
// so a caller has to look at ok before it trusts them.
std::vector<Filter> read(const std::vector<std::uint8_t>& bytes, bool& ok) {
  engine::swf::Reader r(bytes.data(), bytes.size());
  std::vector<Filter> out;
  ok = engine::swf::readFilters(r, out);
  return out;
}

// Every kind, each with values set apart from its neighbours' so a field
// read from the wrong offset shows.
TEST(FilterList, EveryKindReadsItsFields) {
  swfwriter::FilterRecord shadow;
  shadow.kind = 0;
  shadow.color = {10, 20, 30, 40};
  shadow.blurX = 5.5;
  shadow.blurY = 6.25;
  shadow.angle = 0.5;
  shadow.distance = 7;
  shadow.strength = 1.5;
  // Of the shadow's flags, inner is turned on and compositeSource off while knockout keeps its
  // default, so flags read from each other's bits would show.
  shadow.inner = true;
  shadow.compositeSource = false;
  shadow.passes = 3;
  swfwriter::FilterRecord blur;
  blur.blurX = 12;
  blur.blurY = 3;
  blur.passes = 15;
  swfwriter::FilterRecord glow;
  glow.kind = 2;
  glow.color = {255, 0, 0, 128};
  glow.blurX = glow.blurY = 8;
  glow.strength = 2;
  glow.knockout = true;
  glow.passes = 2;
  swfwriter::FilterRecord bevel;
  bevel.kind = 3;
  bevel.color = {1, 2, 3, 4};
  bevel.highlight = {5, 6, 7, 8};
  bevel.angle = -1;
  bevel.distance = 3;
  bevel.onTop = true;
  bevel.passes = 9;
  swfwriter::FilterRecord gradientGlow;
  gradientGlow.kind = 4;
  gradientGlow.stops = {{255, 255, 255, 0}, {0, 0, 255, 255}};
  gradientGlow.ratios = {0, 200};
  gradientGlow.distance = 2;
  swfwriter::FilterRecord convolution;
  convolution.kind = 5;
  convolution.matrixX = 3;
  convolution.matrixY = 2;
  convolution.matrix = {1, 2, 3, 4, 5, 6};
  convolution.divisor = 21;
  convolution.bias = -4;
  convolution.color = {9, 8, 7, 6};
  convolution.clamp = false;
  swfwriter::FilterRecord matrix;
  matrix.kind = 6;
  // Runs from 0 to 19 / 4 = 4.75 in steps that a float holds exactly, so the last entry can be
  // compared below without rounding.
  for (int i = 0; i < 20; ++i) matrix.matrix.push_back(static_cast<float>(i) / 4);
  // Starts from the glow's two stops and adds a third. Two gradient filters with different counts
  // show that the stop count is taken from each record.
  swfwriter::FilterRecord gradientBevel = gradientGlow;
  gradientBevel.kind = 7;
  gradientBevel.stops.push_back({0, 0, 0, 255});
  gradientBevel.ratios.push_back(255);
  gradientBevel.inner = true;

  bool ok = false;
  // The filters have different sizes and lie back to back, so one read with the wrong length
  // spoils those after it. The order here is the order of the indexes below.
  std::vector<Filter> got =
      read(swfwriter::filterList({shadow, blur, glow, bevel, gradientGlow, convolution, matrix, gradientBevel}), ok);
  // Both checks end the test on failure, as the lines below index got without looking at its size.
  ASSERT_TRUE(ok);
  ASSERT_EQ(got.size(), 8u);

  EXPECT_EQ(got[0].kind, FilterKind::DropShadow);
  EXPECT_EQ(got[0].color, (engine::swf::FilterColor{10, 20, 30, 40}));
  EXPECT_FLOAT_EQ(got[0].blurX, 5.5f);
  EXPECT_FLOAT_EQ(got[0].blurY, 6.25f);
  EXPECT_NEAR(got[0].angle, 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(got[0].distance, 7);
  EXPECT_FLOAT_EQ(got[0].strength, 1.5f);
  EXPECT_TRUE(got[0].inner);
  EXPECT_FALSE(got[0].knockout);
  EXPECT_FALSE(got[0].compositeSource);
  EXPECT_EQ(got[0].passes, 3);

  EXPECT_EQ(got[1].kind, FilterKind::Blur);
  EXPECT_FLOAT_EQ(got[1].blurX, 12);
  EXPECT_FLOAT_EQ(got[1].blurY, 3);
  EXPECT_EQ(got[1].passes, 15);

  EXPECT_EQ(got[2].kind, FilterKind::Glow);
  EXPECT_EQ(got[2].color.a, 128);
  EXPECT_FLOAT_EQ(got[2].strength, 2);
  EXPECT_TRUE(got[2].knockout);
  // Left at the writer's default, in contrast to the shadow, where it is off.
  EXPECT_TRUE(got[2].compositeSource);
  EXPECT_EQ(got[2].passes, 2);

  EXPECT_EQ(got[3].kind, FilterKind::Bevel);
  EXPECT_EQ(got[3].color, (engine::swf::FilterColor{1, 2, 3, 4}));  // the shadow comes first
  EXPECT_EQ(got[3].highlight, (engine::swf::FilterColor{5, 6, 7, 8}));
  EXPECT_NEAR(got[3].angle, -1, 1e-4);
  EXPECT_TRUE(got[3].onTop);
  EXPECT_EQ(got[3].passes, 9);

  EXPECT_EQ(got[4].kind, FilterKind::GradientGlow);
  ASSERT_EQ(got[4].stopCount, 2);
  EXPECT_EQ(got[4].stops[1], (engine::swf::FilterColor{0, 0, 255, 255}));
  EXPECT_EQ(got[4].ratios[1], 200);
  EXPECT_FLOAT_EQ(got[4].distance, 2);

  EXPECT_EQ(got[5].kind, FilterKind::Convolution);
  EXPECT_EQ(got[5].matrixX, 3);
  EXPECT_EQ(got[5].matrixY, 2);
  EXPECT_EQ(got[5].matrix, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_FLOAT_EQ(got[5].divisor, 21);
  EXPECT_FLOAT_EQ(got[5].bias, -4);
  EXPECT_EQ(got[5].color, (engine::swf::FilterColor{9, 8, 7, 6}));
  EXPECT_FALSE(got[5].clamp);
  // Never set above, so this is the default, and it differs from clamp beside it.
  EXPECT_TRUE(got[5].preserveAlpha);

  EXPECT_EQ(got[6].kind, FilterKind::ColorMatrix);
  ASSERT_EQ(got[6].matrix.size(), 20u);
  EXPECT_FLOAT_EQ(got[6].matrix[19], 4.75f);

  EXPECT_EQ(got[7].kind, FilterKind::GradientBevel);
  EXPECT_EQ(got[7].stopCount, 3);
  EXPECT_EQ(got[7].ratios[2], 255);
  EXPECT_TRUE(got[7].inner);
}

// Starts from a list that reads well, then damages it in different ways. Only ok is looked at, not
// what was read before the failure.
TEST(FilterList, ShortOrUnknownListsFail) {
  swfwriter::FilterRecord convolution;
  convolution.kind = 5;
  convolution.matrixX = convolution.matrixY = 3;
  convolution.matrix.assign(9, 1);
  std::vector<std::uint8_t> whole = swfwriter::filterList({convolution});
  bool ok = true;
  // The uncut list has to succeed first, or the failures below would prove nothing about the cuts.
  read(whole, ok);
  EXPECT_TRUE(ok);
  // Cut anywhere, and a kind past the last: the list is refused.
  for (std::size_t cut = 1; cut < whole.size(); ++cut) {
    read({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)}, ok);
    EXPECT_FALSE(ok) << "cut at " << cut;
  }
  // One filter of kind 8, while the kinds end at 7.
  read({1, 8, 0, 0, 0, 0}, ok);
  EXPECT_FALSE(ok);
  // A matrix claimed far larger than the data allocates nothing for it.
  read({1, 5, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}, ok);
  // 255 by 255 would be 65025 values, yet only eight bytes follow the two size bytes.
  EXPECT_FALSE(ok);
}

// A place whose filter list cannot be read keeps its other fields and
// loses only the filters and what follows them.
TEST(FilterList, PlaceKeepsFiltersOrDropsOnlyThem) {
  swfwriter::Placement p;
  p.depth = 3;
  p.character = 7;
  swfwriter::FilterRecord blur;
  p.filters = swfwriter::filterList({blur, blur});
  p.blendMode = 3;
  engine::swf::Place got;
  ASSERT_TRUE(engine::swf::parsePlace(engine::swf::tag::PlaceObject3, swfwriter::placeObject3(p), got));
  EXPECT_TRUE(got.hasFilters);
  EXPECT_EQ(got.filters.size(), 2u);
  EXPECT_EQ(got.blendMode, 3);

  // The list promises one filter of kind 1 and then holds two bytes of it, where a blur takes
  // nine.
  p.filters = std::vector<std::uint8_t>{1, 1, 0, 0};  // a blur cut short
  std::vector<std::uint8_t> body = swfwriter::placeObject3(p);
  body.resize(body.size() - 1);  // and no blend mode after it
  // The same Place is parsed into again. It still holds two filters and blend mode 3 from above,
  // so the checks below also show that neither is left over.
  ASSERT_TRUE(engine::swf::parsePlace(engine::swf::tag::PlaceObject3, body, got));
  EXPECT_EQ(got.character, 7);
  EXPECT_FALSE(got.hasFilters);
  EXPECT_TRUE(got.filters.empty());
  // The blend mode is stored behind the filters, so it cannot be found once their list fails, and
  // it reads as 0.
  EXPECT_EQ(got.blendMode, 0);
}

}  // namespace
