// Language rules where Flash Player departs from the obvious reading:
// conversions, equality, the order of conversions and comparisons.
#include <gtest/gtest.h>

#include "engine/script/tests/script_fixture.h"

namespace engine::script::test {
namespace {

// o = {}; o.valueOf = function () { trace("v"); return <result>; }
Asm objectWithValueOf(const std::string& name, Item result) {
  Asm body;
  body.trace("v").push({std::move(result)}).op(kReturn);
  Asm a;
  a.push({name, 0}).op(kInitObject).op(kSetVariable);
  a.getVar(name).push({"valueOf"}).defineFunction("", {}, body).op(kSetMember);
  return a;
}

TEST(Semantics, NaNEqualsOnlyItsOwnCopies) {
  ScriptRun s;
  Asm a;
  a.push({"x", 0, 0}).op(kDivide).op(kSetVariable);
  a.getVar("x").getVar("x").op(kEquals2).op(kTrace);             // the same NaN
  a.push({0, 0}).op(kDivide).push({0, 0}).op(kDivide).op(kEquals2).op(kTrace);  // two made apart
  a.getVar("x").op(kPushDuplicate).op(kStrictEquals).op(kTrace);
  EXPECT_EQ(s.run(a), "true\nfalse\ntrue\n");
}

TEST(Semantics, LooseEqualityAsksObjectsForValueOf) {
  struct Case {
    int version;
    const char* expected;
  } cases[] = {
      // undefined == o where o.valueOf() is undefined; then o == p, two
      // objects with that valueOf: the same object or not, from Flash 6 on.
      {7, "v\ntrue\nfalse\n"},
      // Flash 5 asks both objects and compares their values.
      {5, "v\ntrue\nv\nv\ntrue\n"},
  };
  for (const Case& c : cases) {
    ScriptRun s(c.version);
    Asm a = objectWithValueOf("o", Item::undefined());
    a.push({"p", 0}).op(kInitObject).op(kSetVariable);
    a.getVar("p").push({"valueOf"}).getVar("o").push({"valueOf"}).op(kGetMember).op(kSetMember);
    a.push({Item::undefined()}).getVar("o").op(kEquals2).op(kTrace);
    a.getVar("o").getVar("p").op(kEquals2).op(kTrace);
    EXPECT_EQ(s.run(a), c.expected) << "version " << c.version;
  }
}

TEST(Semantics, AddConvertsTheRightSideFirst) {
  ScriptRun s;
  Asm a;
  a.push({"l", 0}).op(kInitObject).op(kSetVariable).push({"r", 0}).op(kInitObject).op(kSetVariable);
  a.getVar("l").push({"valueOf"}).defineFunction("", {}, Asm().trace("left").push({1}).op(kReturn)).op(kSetMember);
  a.getVar("r").push({"valueOf"}).defineFunction("", {}, Asm().trace("right").push({2}).op(kReturn)).op(kSetMember);
  a.getVar("l").getVar("r").op(kAdd2).op(kTrace);
  // A String object gives its own text, whatever its toString says.
  a.push({"s", "str", 1, "String"}).op(kNewObject).op(kSetVariable);
  a.getVar("s").push({"toString"}).defineFunction("", {}, Asm().push({"other"}).op(kReturn)).op(kSetMember);
  a.push({"<"}).getVar("s").op(kAdd2).op(kTrace);
  EXPECT_EQ(s.run(a), "right\nleft\n3\n<str\n");
}

TEST(Semantics, SortComparesInFlashsOrder) {
  ScriptRun s;
  // a.sort(function (x, y) { trace(x + "," + y); return x - y; })
  Asm cmp;
  cmp.getVar("x").push({","}).op(kAdd2).getVar("y").op(kAdd2).op(kTrace);
  cmp.getVar("x").getVar("y").op(kSubtract).op(kReturn);
  Asm a;
  a.push({"a", 2, 4, 1, 3, 4}).op(kInitArray).op(kSetVariable);
  a.defineFunction("", {"x", "y"}, cmp).push({1}).getVar("a").push({"sort"}).op(kCallMethod).op(kTrace);
  EXPECT_EQ(s.run(a), "3,1\n3,4\n3,2\n3,2\n3,4\n3,2\n2,1\n1,2,3,4\n");
}

TEST(Semantics, WatchersSeeAndReplaceAssignments) {
  ScriptRun s;
  // o.watch("x", function (name, old, now, data) { trace(name + old + now + data); return now + 1; }, "!")
  Asm watcher;
  watcher.getVar("name").getVar("old").op(kAdd2).getVar("now").op(kAdd2).getVar("data").op(kAdd2).op(kTrace);
  watcher.getVar("now").push({1}).op(kAdd2).op(kReturn);
  Asm a;
  a.push({"o", "x", 1, 1}).op(kInitObject).op(kSetVariable);
  a.push({"!"}).defineFunction("", {"name", "old", "now", "data"}, watcher).push({"x", 3}).getVar("o");
  a.push({"watch"}).op(kCallMethod).op(kTrace);
  a.getVar("o").push({"x", 10}).op(kSetMember);
  a.getVar("o").push({"x"}).op(kGetMember).op(kTrace);
  a.push({"x", 1}).getVar("o").push({"unwatch"}).op(kCallMethod).op(kTrace);
  a.getVar("o").push({"x", 5}).op(kSetMember);
  a.getVar("o").push({"x"}).op(kGetMember).op(kTrace);
  EXPECT_EQ(s.run(a), "true\nx110!\n11\ntrue\n5\n");
}

TEST(Semantics, RandomNumbersOfSeedZero) {
  ScriptRun s;
  s.vm.seedRandom(0);
  Asm a;
  a.push({100}).op(kRandomNumber).op(kTrace);
  a.push({0, "Math"}).op(kGetVariable).push({"random"}).op(kCallMethod).op(kTrace);
  a.push({100}).op(kRandomNumber).op(kTrace);
  EXPECT_EQ(s.run(a), "44\n0.715189365109625\n60\n");
}

}  // namespace
}  // namespace engine::script::test
