#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

namespace {

// var = new flash.display.BitmapData(args...)
Asm& newBitmap(Asm& a, const std::string& var, std::initializer_list<Item> args) {
  a.push({Item(var)});
  for (auto it = std::rbegin(args); it != std::rend(args); ++it) a.push({*it});
  a.push({Item(static_cast<int>(args.size()))}).getVar("flash").push({Item("display")}).op(op::kGetMember);
  return a.push({Item("BitmapData")}).op(op::kNewMethod).op(op::kSetVariable);
}

// object.method(variable, more...), its result dropped.
Asm& callWithVar(Asm& a, const std::string& object, const std::string& method, const std::string& var,
                 std::initializer_list<Item> more) {
  for (auto it = std::rbegin(more); it != std::rend(more); ++it) a.push({*it});
  a.getVar(var).push({Item(static_cast<int>(more.size() + 1))}).getVar(object);
  return a.push({Item(method)}).op(op::kCallMethod).op(op::kPop);
}

Asm& makeClip(Asm& a, const char* name, int depth) {
  return a.push({Item(depth), Item(name), Item(2), Item("createEmptyMovieClip")}).op(op::kCallFunction).op(op::kPop);
}

swfwriter::MovieWriter::Header swf8(int width, int height) {
  swfwriter::MovieWriter::Header h = stage(width, height);
  h.version = 8;
  return h;
}

bool covers(const engine::IntRect& r, int x, int y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

}  // namespace

// An attached bitmap shows its pixels as they are at each frame: a pixel
// set after attaching appears in the next frame, inside the area the
// player repaints, and a disposed bitmap shows nothing.
TEST(BitmapData, AttachedBitmapShowsItsCurrentPixels) {
  swfwriter::MovieWriter m(swf8(20, 20));
  Asm first;
  makeClip(first, "pad", 1);
  newBitmap(first, "bd", {Item(10), Item(10), Item(false), Item(0xFF0000)});
  callWithVar(first, "pad", "attachBitmap", "bd", {Item(1)});
  m.tag(kDoAction, code(first));
  m.showFrame();
  m.tag(kDoAction, code(Asm().callMethod("bd", "setPixel32", {Item(2), Item(3), Item(4278190335.0)}).op(op::kPop)));
  m.showFrame();
  m.tag(kDoAction, code(Asm().callMethod("bd", "dispose", {}).op(op::kPop).op(op::kStop)));
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  EXPECT_EQ(s.at(5, 5), argb(255, 0, 0));
  EXPECT_EQ(s.at(2, 3), argb(255, 0, 0));
  EXPECT_EQ(s.at(15, 15), argb(255, 255, 255));

  s.player.advance();
  ASSERT_TRUE(s.player.needsRender());
  EXPECT_TRUE(covers(s.player.dirtyRect(), 2, 3));
  s.render();
  EXPECT_EQ(s.at(2, 3), argb(0, 0, 255));
  EXPECT_EQ(s.at(3, 3), argb(255, 0, 0));

  s.player.advance();
  ASSERT_TRUE(s.player.needsRender());
  EXPECT_TRUE(covers(s.player.dirtyRect(), 5, 5));
  s.render();
  EXPECT_EQ(s.at(5, 5), argb(255, 255, 255));
}

// beginBitmapFill without a matrix lays the bitmap's pixels one to one
// from the clip's origin and repeats them.
TEST(BitmapData, BitmapFillRepeatsThePixels) {
  swfwriter::MovieWriter m(swf8(20, 20));
  Asm a;
  makeClip(a, "pad", 1);
  newBitmap(a, "bd", {Item(2), Item(2), Item(false), Item(0xFF0000)});
  a.callMethod("bd", "setPixel", {Item(1), Item(0), Item(0x00FF00)}).op(op::kPop);
  a.callMethod("bd", "setPixel", {Item(0), Item(1), Item(0x0000FF)}).op(op::kPop);
  callWithVar(a, "pad", "beginBitmapFill", "bd", {});
  a.callMethod("pad", "moveTo", {Item(0), Item(0)}).op(op::kPop);
  for (auto [x, y] : {std::pair{8, 0}, {8, 8}, {0, 8}, {0, 0}})
    a.callMethod("pad", "lineTo", {Item(x), Item(y)}).op(op::kPop);
  a.callMethod("pad", "endFill", {}).op(op::kPop).op(op::kStop);
  m.tag(kDoAction, code(a));
  m.showFrame();
  Screen s(m.bytes());
  s.render();
  EXPECT_EQ(s.at(0, 0), argb(255, 0, 0));
  EXPECT_EQ(s.at(1, 0), argb(0, 255, 0));
  EXPECT_EQ(s.at(0, 1), argb(0, 0, 255));
  EXPECT_EQ(s.at(2, 2), argb(255, 0, 0));
  EXPECT_EQ(s.at(7, 6), argb(0, 255, 0));
  EXPECT_EQ(s.at(10, 10), argb(255, 255, 255));
}

// What scripts read back: sizes out of range and disposed bitmaps answer
// -1, colours come back unpremultiplied, an attached bitmap sizes its clip,
// and movies before version 8 have no BitmapData at all.
TEST(BitmapData, ScriptsReadSizesAndColours) {
  struct Case {
    std::uint8_t version;
    std::initializer_list<Item> args;
    const char* width;
  };
  const Case cases[] = {
      {8, {Item(2880), Item(1)}, "2880"}, {8, {Item(1), Item(2881)}, "-1"}, {8, {Item(0), Item(5)}, "-1"},
      {8, {Item(-3), Item(4)}, "-1"},     {8, {Item(1e12), Item(4)}, "-1"}, {7, {Item(5), Item(5)}, "undefined"},
  };
  for (const Case& c : cases) {
    swfwriter::MovieWriter::Header h = swf8(10, 10);
    h.version = c.version;
    swfwriter::MovieWriter m(h);
    Asm a;
    newBitmap(a, "bd", c.args);
    a.getVar("bd").push({Item("width")}).op(op::kGetMember).op(op::kTrace);
    m.tag(kDoAction, code(a.op(op::kStop)));
    m.showFrame();
    TraceHost host;
    engine::Player p(&host);
    ASSERT_TRUE(p.load(m.bytes()).ok());
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(host.lines[0], c.width);
  }

  swfwriter::MovieWriter m(swf8(10, 10));
  Asm a;
  newBitmap(a, "bd", {Item(4), Item(4)});
  a.callMethod("bd", "setPixel32", {Item(1), Item(1), Item(2164195328.0)}).op(op::kPop);
  a.callMethod("bd", "getPixel32", {Item(1), Item(1)}).op(op::kTrace);
  a.callMethod("bd", "getPixel", {Item(1), Item(1)}).op(op::kTrace);
  a.callMethod("bd", "getPixel32", {Item(0), Item(0)}).op(op::kTrace);  // the default fill, opaque white
  a.callMethod("bd", "getPixel32", {Item(4), Item(0)}).op(op::kTrace);
  // Attached, it gives its clip its size and its box for hit tests.
  makeClip(a, "pad", 1);
  callWithVar(a, "pad", "attachBitmap", "bd", {Item(0)});
  a.getVar("pad").push({Item("_width")}).op(op::kGetMember).op(op::kTrace);
  a.callMethod("pad", "hitTest", {Item(3), Item(3), Item(true)}).op(op::kTrace);
  a.callMethod("pad", "hitTest", {Item(5), Item(3), Item(true)}).op(op::kTrace);
  a.callMethod("bd", "dispose", {}).op(op::kPop);
  a.getVar("bd").push({Item("height")}).op(op::kGetMember).op(op::kTrace);
  m.tag(kDoAction, code(a.op(op::kStop)));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  EXPECT_EQ(host.lines, (std::vector<std::string>{"2164195328", "16711680", "4294967295", "0", "4", "true", "false", "-1"}));
}

// draw renders a clip in its own coordinates over the bitmap's pixels,
// moved by the matrix, tinted by the colour transform, combined in the
// blend mode and kept within the clip rectangle it is given.
TEST(BitmapData, DrawRendersAClipIntoTheBitmap) {
  swfwriter::MovieWriter m(swf8(20, 20));
  Asm a;
  makeClip(a, "box", 1);
  a.callMethod("box", "beginFill", {Item(0xFF0000)}).op(op::kPop);
  a.callMethod("box", "moveTo", {Item(0), Item(0)}).op(op::kPop);
  for (auto [x, y] : {std::pair{5, 0}, {5, 5}, {0, 5}, {0, 0}})
    a.callMethod("box", "lineTo", {Item(x), Item(y)}).op(op::kPop);
  a.callMethod("box", "endFill", {}).op(op::kPop);
  a.push({Item("box")}).op(op::kGetVariable).push({Item("_x"), Item(12)}).op(op::kSetMember);  // its place plays no part
  // A plain draw; one moved 3 pixels right; one tinted blue.
  newBitmap(a, "plain", {Item(10), Item(10), Item(false), Item(0x00FF00)});
  callWithVar(a, "plain", "draw", "box", {});
  newBitmap(a, "moved", {Item(10), Item(10), Item(false), Item(0x00FF00)});
  a.push({Item("tx"), Item(3), Item("d"), Item(1), Item("a"), Item(1), Item(3)}).op(op::kInitObject);
  a.getVar("box").push({Item(2)}).getVar("moved").push({Item("draw")}).op(op::kCallMethod).op(op::kPop);
  newBitmap(a, "tinted", {Item(10), Item(10), Item(true), Item(0)});
  a.push({Item(0), Item(255), Item(0), Item(0), Item(1), Item(0), Item(0), Item(0), Item(8)});
  a.getVar("flash").push({Item("geom")}).op(op::kGetMember).push({Item("ColorTransform")}).op(op::kNewMethod);
  a.push({Item::undefined()}).getVar("box").push({Item(3)}).getVar("tinted").push({Item("draw")}).op(op::kCallMethod).op(op::kPop);
  // One within a clip rectangle: 2, 2 to 4, 4.
  newBitmap(a, "clipped", {Item(10), Item(10), Item(false), Item(0x00FF00)});
  a.push({Item(2), Item(2), Item(2), Item(2), Item(4)});
  a.getVar("flash").push({Item("geom")}).op(op::kGetMember).push({Item("Rectangle")}).op(op::kNewMethod);
  a.push({Item::undefined(), Item::undefined(), Item::undefined()}).getVar("box").push({Item(5)});
  a.getVar("clipped").push({Item("draw")}).op(op::kCallMethod).op(op::kPop);
  // One multiplied: red times green is black; the green elsewhere stays.
  newBitmap(a, "blended", {Item(10), Item(10), Item(false), Item(0x00FF00)});
  a.push({Item("multiply"), Item::undefined(), Item::undefined()}).getVar("box").push({Item(4)});
  a.getVar("blended").push({Item("draw")}).op(op::kCallMethod).op(op::kPop);
  const std::pair<const char*, std::pair<int, int>> reads[] = {
      {"plain", {2, 2}},   {"plain", {7, 7}},   {"moved", {1, 1}},   {"moved", {4, 1}},   {"tinted", {2, 2}},
      {"tinted", {7, 2}},  {"clipped", {3, 3}}, {"clipped", {1, 1}}, {"clipped", {4, 3}}, {"blended", {2, 2}},
      {"blended", {7, 7}}};
  for (const auto& [bitmap, at] : reads)
    a.callMethod(bitmap, "getPixel32", {Item(at.first), Item(at.second)}).op(op::kTrace);
  m.tag(kDoAction, code(a.op(op::kStop)));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  EXPECT_EQ(host.lines, (std::vector<std::string>{"4294901760", "4278255360", "4278255360", "4294901760",
                                                  "4278190335", "0", "4294901760", "4278255360", "4278255360",
                                                  "4278190080", "4278255360"}));
}

namespace {

// object.method(args...), its result traced; an argument "@name" passes
// the variable of that name.
Asm& traceCall(Asm& a, const std::string& object, const std::string& method, std::vector<Item> args) {
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (it->kind == Item::Kind::String && it->s.starts_with("@")) a.getVar(it->s.substr(1));
    else a.push({*it});
  }
  a.push({Item(static_cast<int>(args.size()))}).getVar(object);
  return a.push({Item(method)}).op(op::kCallMethod).op(op::kTrace);
}

// var = new flash.<package>.<cls>(literal args...)
Asm& newFlash(Asm& a, const std::string& var, const char* package, const char* cls, std::initializer_list<Item> args) {
  a.push({Item(var)});
  for (auto it = std::rbegin(args); it != std::rend(args); ++it) a.push({*it});
  a.push({Item(static_cast<int>(args.size()))}).getVar("flash").push({Item(package)}).op(op::kGetMember);
  return a.push({Item(cls)}).op(op::kNewMethod).op(op::kSetVariable);
}

}  // namespace

// The effects as scripts call them: sources, areas, points and filters
// taken from their arguments, and what they give back.
TEST(BitmapData, EffectsTakeTheirArgumentsAndAnswer) {
  swfwriter::MovieWriter m(swf8(10, 10));
  Asm a;
  newBitmap(a, "src", {Item(4), Item(4), Item(true), Item(4286595104.0)});  // 0xFF804020
  newBitmap(a, "dst", {Item(4), Item(4), Item(true), Item(4279288048.0)});  // 0xFF10C0F0
  newFlash(a, "at", "geom", "Point", {Item(0), Item(0)});
  newFlash(a, "inside", "geom", "Point", {Item(3), Item(3)});
  newFlash(a, "past", "geom", "Point", {Item(4), Item(3)});
  newFlash(a, "blur", "filters", "BlurFilter", {Item(4), Item(4), Item(1)});
  a.push({Item("area")}).getVar("src").push({Item("rectangle")}).op(op::kGetMember).op(op::kSetVariable);
  traceCall(a, "dst", "merge", {"@src", "@area", "@at", 128, 128, 128, 128});
  traceCall(a, "dst", "getPixel32", {0, 0});
  traceCall(a, "dst", "threshold", {"@src", "@area", "@at", "==", 4286595104.0, 4278255360.0});
  traceCall(a, "dst", "threshold", {"@src", "@area", "@at", "~", 0});
  traceCall(a, "dst", "getPixel32", {3, 3});
  traceCall(a, "src", "hitTest", {"@at", 255, "@inside"});
  traceCall(a, "src", "hitTest", {"@at", 255, "@past"});
  traceCall(a, "src", "hitTest", {"@inside", 1, "@dst", "@inside"});
  traceCall(a, "dst", "pixelDissolve", {"@src", "@area", "@at", 0, 16});
  traceCall(a, "dst", "getPixel32", {2, 1});
  traceCall(a, "dst", "applyFilter", {"@src", "@area", "@at", "@blur"});
  traceCall(a, "dst", "applyFilter", {"@src", "@area", "@at", "@at"});
  traceCall(a, "src", "generateFilterRect", {"@area", "@blur"});
  m.tag(kDoAction, code(a.op(op::kStop)));
  m.showFrame();
  TraceHost host;
  engine::Player p(&host);
  ASSERT_TRUE(p.load(m.bytes()).ok());
  EXPECT_EQ(host.lines, (std::vector<std::string>{
                            "undefined", "4282941576",  // merged halfway: 0xFF488088
                            "16", "0", "4278255360",    // all equal the source; an unknown test; the colour given
                            "true", "false", "true",    // a point inside, one past the edge, two bitmaps
                            "0", "4286595104",          // a whole dissolve ends where it began; the source's colour
                            "0", "-1",                  // a filter applied; no filter
                            "(x=-2, y=-2, w=8, h=8)",   // a blur of 4 spreads 2 each way
                        }));
}
