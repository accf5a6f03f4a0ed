#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/player/tests/action_fixture.h"
#include "engine/player/tests/player_fixture.h"
#include "engine/script/tests/assembler.h"
#include "tools/swfwriter/bit_writer.h"

using engine::script::test::Asm;
using engine::script::test::Item;
namespace op = engine::script;

namespace {

constexpr std::uint16_t kExportAssets = 56;

std::vector<std::uint8_t> exportAs(std::uint16_t character, const char* name) {
  swfwriter::BitWriter w;
  w.u16(1);
  w.u16(character);
  w.string(name);
  return w.take();
}

std::uint16_t emptySprite(swfwriter::MovieWriter& m) {
  swfwriter::SpriteWriter s;
  s.showFrame();
  return swfwriter::defineSprite(m, s);
}

// attachMovie(linkage, name, depth) on the root; the result is left on the stack.
Asm& attach(Asm& a, const char* linkage, const char* name, int depth) {
  return a.push({Item(depth), Item(name), Item(linkage), Item(3), Item("_root")})
      .op(op::kGetVariable)
      .push({Item("attachMovie")})
      .op(op::kCallMethod);
}

std::vector<std::string> traces(const std::vector<std::uint8_t>& movie, int frames) {
  TraceHost host;
  engine::Player p(&host);
  EXPECT_TRUE(p.load(movie).ok());
  for (int i = 0; i < frames; ++i) p.advance();
  return host.lines;
}

}  // namespace

// A symbol exported in a later frame is not there for attachMovie until the
// root has reached that frame.
TEST(ScriptClasses, ExportsCountFromTheFrameOfTheirTag) {
  swfwriter::MovieWriter m(stage(20, 20));
  Asm tryAttach;
  attach(tryAttach, "later", "a", 1).op(op::kTrace);
  m.tag(kDoAction, code(tryAttach));
  m.showFrame();
  m.tag(kExportAssets, exportAs(emptySprite(m), "later"));
  m.tag(kDoAction, code(Asm(tryAttach).op(op::kStop)));
  m.showFrame();
  EXPECT_EQ(traces(m.bytes(), 2), (std::vector<std::string>{"undefined", "_level0.a"}));
}

// Object.registerClass: an attached clip of the symbol is an instance of the
// class, has attachMovie's init object before its constructor runs, and its
// constructor runs before attachMovie returns.
TEST(ScriptClasses, AttachedClipIsAnInstanceOfItsRegisteredClass) {
  swfwriter::MovieWriter m(stage(20, 20));
  m.tag(kExportAssets, exportAs(emptySprite(m), "item"));
  Asm ctor;
  ctor.push({Item("constructed "), Item("this")})
      .op(op::kGetVariable)
      .push({Item("label")})
      .op(op::kGetMember)
      .op(op::kAdd2)
      .op(op::kTrace);
  Asm a;
  a.defineFunction("Item", {}, ctor)
      .push({Item("Item")})
      .op(op::kGetVariable)
      .push({Item("item"), Item(2), Item("Object")})
      .op(op::kGetVariable)
      .push({Item("registerClass")})
      .op(op::kCallMethod)
      .op(op::kPop);
  // attachMovie("item", "a", 1, {label: "one"})
  a.push({Item("label"), Item("one"), Item(1)})
      .op(op::kInitObject)
      .push({Item(1), Item("a"), Item("item"), Item(4), Item("_root")})
      .op(op::kGetVariable)
      .push({Item("attachMovie")})
      .op(op::kCallMethod)
      .op(op::kPop)
      .trace("attached");
  a.getVar("a").getVar("Item").op(op::kInstanceOf).op(op::kTrace);
  // Forgotten again, the class no longer applies.
  a.push({Item::null(), Item("item"), Item(2), Item("Object")})
      .op(op::kGetVariable)
      .push({Item("registerClass")})
      .op(op::kCallMethod)
      .op(op::kPop);
  attach(a, "item", "b", 2).op(op::kPop);
  a.getVar("b").getVar("Item").op(op::kInstanceOf).op(op::kTrace).op(op::kStop);
  m.tag(kDoAction, code(a));
  m.showFrame();
  EXPECT_EQ(traces(m.bytes(), 1), (std::vector<std::string>{"constructed one", "attached", "true", "false"}));
}
