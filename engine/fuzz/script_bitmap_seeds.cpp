/*
 * Assembles a movie whose script calls BitmapData with extreme arguments. An Arg is a piece of
 * code that pushes one value when it is run on an assembler, so arguments can be literals,
 * variables or objects built on the spot. The helpers lay these out in the stack order that the
 * call actions expect and leave the stack as they found it. The script fills the first frame, and
 * a short second one goes on changing a bitmap that is still shown.
 */
#include <functional>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "engine/fuzz/seed_movies.h"
#include "engine/script/tests/assembler.h"
#include "tools/swfwriter/movie_writer.h"

namespace engine::fuzz {
namespace {

using script::test::Asm;
using script::test::Item;
namespace op = engine::script;

constexpr std::uint16_t kDoAction = 12;

// What pushes one argument.
using Arg = std::function<void(Asm&)>;

Arg lit(Item v) {
  return [v](Asm& a) { a.push({v}); };
}
Arg var(const char* name) {
  return [name](Asm& a) { a.getVar(name); };
}
Arg obj(std::initializer_list<std::pair<const char*, Item>> fields) {
  // The initializer list's storage ends with the call, so the lambda keeps a vector of its own.
  // The names are still bare pointers and must outlive it, as string literals do.
  std::vector<std::pair<const char*, Item>> f(fields);
  return [f](Asm& a) {
    for (const auto& [name, value] : f) a.push({Item(name), value});
    // InitObject pops the number of pairs first, then each value and the name below it. With no
    // fields only 0 is pushed, which gives an empty object.
    a.push({Item(static_cast<int>(f.size()))}).op(op::kInitObject);
  };
}

void pushArgs(Asm& a, const std::vector<Arg>& args) {
  // Calls pop the count and then the first argument, so the arguments are pushed last to first:
  // for (7, 9) the stack gets 9, 7, 2.
  for (auto it = args.rbegin(); it != args.rend(); ++it) (*it)(a);
  a.push({Item(static_cast<int>(args.size()))});
}

// target.method(args...), its result dropped.
void call(Asm& a, const char* target, const char* method, std::vector<Arg> args) {
  pushArgs(a, args);
  a.getVar(target).push({Item(method)}).op(op::kCallMethod).op(op::kPop);
}

// name = new flash.display.BitmapData(args...)
void newBitmap(Asm& a, const char* name, std::vector<Arg> args) {
  // The variable's name goes in before everything else and waits at the bottom, because
  // SetVariable wants the new value on top and the name beneath it.
  a.push({Item(name)});
  pushArgs(a, args);
  a.getVar("flash").push({Item("display")}).op(op::kGetMember);
  a.push({Item("BitmapData")}).op(op::kNewMethod).op(op::kSetVariable);
}

// Every BitmapData call with sizes, rectangles, points and colours out of
// range, on live, disposed and never-valid bitmaps, shown by attaching and
// by filling with them: none may crash or allocate past the limits.
std::vector<std::uint8_t> hostileBitmapCalls() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double huge = 1e300;
  swfwriter::MovieWriter::Header h;
  // BitmapData belongs to version 8 of the player.
  h.version = 8;
  h.stage = {0, 1200, 0, 900};
  swfwriter::MovieWriter m(h);
  Asm a;
  // Read from the end this is createEmptyMovieClip with 2 arguments, "pad" and depth 1.
  a.push({Item(1), Item("pad"), Item(2), Item("createEmptyMovieClip")}).op(op::kCallFunction).op(op::kPop);
  // 2880 is the longest side that BitmapData takes in this version, so 2881 is just past it and
  // "wide" sits right on it.
  newBitmap(a, "bad", {lit(2881), lit(10)});
  newBitmap(a, "nan", {lit(nan), lit(-huge)});
  newBitmap(a, "wide", {lit(2880), lit(3), lit(false), lit(huge)});
  // 2164195328 is 0x80FF0000, too large for a signed 32-bit integer and so given as a double.
  newBitmap(a, "bd", {lit(40), lit(30), lit(true), lit(2164195328.0)});
  for (const char* b : {"bd", "bad", "nan", "wide"}) {
    call(a, b, "setPixel32", {lit(-5), lit(huge), lit("x")});
    // (39, 29) is the last pixel of the 40 by 30 bitmap, but lies below the 3 rows of "wide".
    call(a, b, "setPixel", {lit(39), lit(29), lit(nan)});
    call(a, b, "getPixel32", {lit(nan), lit(-huge)});
    call(a, b, "fillRect", {obj({{"x", Item(-1e10)}, {"y", Item(nan)}, {"width", Item(huge)}, {"height", Item(5)}}),
                            lit(0x00FF00)});
    // x + width is 4294967294, which overflows 32 bits if it is added as integers. The height is
    // the lowest int, spelled as a subtraction because 2147483648 itself is no int.
    call(a, b, "fillRect", {obj({{"x", Item(2147483647)}, {"y", Item(0)}, {"width", Item(2147483647)},
                                 {"height", Item(-2147483647 - 1)}}),
                            lit(1)});
    // The rectangle runs from -3 to 87 and so passes every edge of "bd". In the first round "bd"
    // is also the target, so source and destination overlap.
    call(a, b, "copyPixels", {var("bd"), obj({{"x", Item(-3)}, {"y", Item(-3)}, {"width", Item(90)}, {"height", Item(90)}}),
                              obj({{"x", Item(7)}, {"y", Item(-2)}}), var("wide"), obj({{"x", Item(-huge)}}), lit(true)});
    call(a, b, "copyPixels", {var("wide"), obj({{"width", Item(huge)}, {"height", Item(huge)}}),
                              obj({{"x", Item(-2147483647 - 1)}, {"y", Item(2147483647)}})});
    // Wrong types throughout: a number for the bitmap, a string for the rectangle and null for the
    // point.
    call(a, b, "copyPixels", {lit(5), lit("r"), Arg([](Asm& s) { s.push({Item::null()}); })});
    call(a, b, "draw", {var("pad"), obj({{"a", Item(huge)}, {"d", Item(-1e-30)}, {"tx", Item(nan)}}),
                        obj({{"redMultiplier", Item(huge)}})});
    call(a, b, "draw", {var("bd"), obj({{"a", Item(3)}, {"b", Item(1)}, {"c", Item(-2)}, {"d", Item(0.5)}}), lit(5),
                        lit("normal"), lit(4), lit(true)});
    call(a, b, "scroll", {lit(-2147483647 - 1), lit(nan)});
    call(a, b, "scroll", {lit(3), lit(-2)});
    call(a, b, "floodFill", {lit(1), lit(1), lit(nan)});
    call(a, b, "floodFill", {lit(-huge), lit(2147483647), lit(0)});
    call(a, b, "getColorBoundsRect", {lit(huge), lit(-1), lit(false)});
    Arg tint = [](Asm& s) {
      // Eight arguments, last first, then their count. Read backwards the multipliers are 1, -3,
      // 0.5 and 2, and the offsets 0, 1e300, 255 and -1e300.
      s.push({Item(-1e300), Item(255), Item(1e300), Item(0), Item(2), Item(0.5), Item(-3), Item(1), Item(8)});
      s.getVar("flash").push({Item("geom")}).op(op::kGetMember).push({Item("ColorTransform")}).op(op::kNewMethod);
    };
    call(a, b, "colorTransform", {obj({{"x", Item(-4)}, {"width", Item(huge)}, {"height", Item(huge)}}), tint});
    // area, corner and blur are code, not values, so each use below builds a fresh object in the
    // script.
    Arg area = obj({{"x", Item(-7)}, {"y", Item(nan)}, {"width", Item(huge)}, {"height", Item(2147483647)}});
    Arg corner = obj({{"x", Item(-2147483647 - 1)}, {"y", Item(3)}});
    Arg blur = [](Asm& s) {
      // Again in reverse: blurX is -1e300, blurY 1e300 and the quality 15.
      s.push({Item(15), Item(1e300), Item(-1e300), Item(3)});
      s.getVar("flash").push({Item("filters")}).op(op::kGetMember).push({Item("BlurFilter")}).op(op::kNewMethod);
    };
    call(a, b, "merge", {var("bd"), area, corner, lit(huge), lit(nan), lit(-huge), lit(300)});
    call(a, b, "copyChannel", {var(b), area, obj({{"x", Item(5)}}), lit(8), lit(1)});
    call(a, b, "copyChannel", {var("wide"), area, corner, lit(nan), lit(3)});
    call(a, b, "paletteMap", {var(b), area, obj({}), lit(5), obj({{"0", Item(huge)}})});
    call(a, b, "threshold", {var("bd"), area, corner, lit("<="), lit(huge), lit(nan), lit(huge), lit(true)});
    call(a, b, "noise", {lit(nan), lit(-huge), lit(huge), lit(15), lit(true)});
    call(a, b, "pixelDissolve", {var(b), area, obj({{"x", Item(2)}}), lit(huge), lit(huge), lit(nan)});
    call(a, b, "perlinNoise", {lit(nan), lit(huge), lit(1e9), lit(nan), lit(true), lit(false), lit(15), lit(true), lit(5)});
    call(a, b, "perlinNoise", {lit(1e-300), lit(-1e300), lit(3), lit(1), lit(true), lit(true), lit(8)});
    call(a, b, "hitTest", {corner, lit(nan), var("bd"), corner, lit(huge)});
    call(a, b, "hitTest", {obj({}), lit(-huge), area});
    call(a, b, "applyFilter", {var("bd"), area, corner, blur});
    call(a, b, "applyFilter", {var(b), obj({{"width", Item(3)}, {"height", Item(3)}}), obj({}), blur});
    call(a, b, "generateFilterRect", {area, blur});
    call(a, "pad", "attachBitmap", {var(b), lit(2147483647)});
    call(a, "pad", "attachBitmap", {var(b), lit(-2147483647 - 1), lit("auto"), lit(true)});
    call(a, "pad", "beginBitmapFill", {var(b), obj({{"a", Item(nan)}, {"d", Item(huge)}, {"tx", Item(-huge)}}), lit(false), lit(true)});
    // A fill shows nothing without a path, so these lines give it an area to cover.
    call(a, "pad", "lineTo", {lit(300), lit(200)});
    call(a, "pad", "lineTo", {lit(0), lit(200)});
    call(a, "pad", "endFill", {});
  }
  // Written out instead of using call, which would drop the clone. It has to be made before "bd"
  // is disposed, so that one bitmap stays live.
  a.push({Item("copy")});
  pushArgs(a, {});
  a.getVar("bd").push({Item("clone")}).op(op::kCallMethod).op(op::kSetVariable);
  call(a, "pad", "attachBitmap", {var("copy"), lit(5)});
  call(a, "pad", "attachBitmap", {var("bd"), lit(3)});
  // "bd" was attached just above, so the clip holds a bitmap that is now disposed. The second call
  // meets one that is already gone, and the copies after it use it as target and then as source.
  call(a, "bd", "dispose", {});
  call(a, "bd", "dispose", {});
  call(a, "bd", "copyPixels", {var("copy"), obj({{"width", Item(40)}, {"height", Item(30)}}), obj({})});
  call(a, "copy", "copyPixels", {var("bd"), obj({{"width", Item(40)}, {"height", Item(30)}}), obj({})});
  a.push({Item("loaded")});
  // The movie exports no symbols, so this name can't be found; whatever comes back is attached all
  // the same.
  pushArgs(a, {lit("nothing exported")});
  a.getVar("flash").push({Item("display")}).op(op::kGetMember).push({Item("BitmapData")}).op(op::kGetMember);
  a.push({Item("loadBitmap")}).op(op::kCallMethod).op(op::kSetVariable);
  call(a, "pad", "attachBitmap", {var("loaded"), lit(4)});
  std::vector<std::uint8_t> actions = a.bytes();
  // A zero action code ends the list of actions.
  actions.push_back(0);
  m.tag(kDoAction, actions);
  m.showFrame();
  // The next frame changes the live bitmap each time round, so every frame redraws.
  Asm b;
  // Works on "copy" because it was never disposed and is attached to the clip. 4278190335 is
  // 0xFF0000FF.
  call(b, "copy", "setPixel32", {lit(1), lit(1), lit(4278190335.0)});
  call(b, "copy", "fillRect", {obj({{"x", Item(5)}, {"y", Item(5)}, {"width", Item(10)}, {"height", Item(10)}}), lit(0)});
  std::vector<std::uint8_t> more = b.bytes();
  more.push_back(0);
  m.tag(kDoAction, more);
  m.showFrame();
  return m.bytes();
}

}  // namespace

std::vector<std::vector<std::uint8_t>> scriptBitmapSeedMovies() { return {hostileBitmapCalls()}; }

}  // namespace engine::fuzz
