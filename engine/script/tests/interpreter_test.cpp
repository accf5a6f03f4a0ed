/*
 * Pins down what single actions and short programs do in the interpreter, mostly by comparing
 * traced text. A test assembles bytecode with Asm, often building function bodies first and
 * nesting them in an outer block, then runs it through ScriptRun, which returns the traces with a
 * newline after each. Operands are pushed in the order the action expects, so for calls the
 * arguments come first, then their count, the object if there is one, and the name on top. Where
 * behaviour depends on the movie version, the test passes that version to ScriptRun. Variables and
 * objects persist between runs of one ScriptRun, and some tests rely on it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/script/tests/script_fixture.h"

namespace engine::script::test {
namespace {

// The operand a is pushed first and b lands on top, so the case reads as "a op b" under the given
// movie version.
struct OperatorCase {
  int version;
  Item a, b;
  std::uint8_t op;
  const char* expected;
};

TEST(Operators, FollowTheMovieVersion) {
  const double nan = std::nan("");
  // Some results need working out. The shift by 33 uses only the low five bits of the count, so 1
  // moves by 1 and gives 2. 4294967297 is 2^32 + 1 and wraps to 1 before the bitwise and. "10" is
  // less than "9" because two strings compare by character, while 10 against "9" compares as
  // numbers. A NaN operand makes kLess2 give undefined, not false.
  const OperatorCase cases[] = {
      {7, "1", 2, kAdd2, "12"},
      {7, 1, 2, kAdd2, "3"},
      {6, Item::undefined(), 1, kAdd2, "1"},
      {7, Item::undefined(), 1, kAdd2, "NaN"},
      {7, true, 1, kAdd2, "2"},
      {7, Item::null(), "x", kAdd2, "nullx"},
      {4, "1", "2", kAdd, "3"},
      {4, "abc", 2, kAdd, "2"},
      {4, 1, 0, kDivide, "#ERROR#"},
      {5, 1, 0, kDivide, "Infinity"},
      {7, -7, 3, kModulo, "-1"},
      {7, "10", "9", kLess2, "true"},
      {7, 10, "9", kLess2, "false"},
      {7, nan, 1, kLess2, "undefined"},
      {7, 2, 1, kGreater, "true"},
      {4, 1, 2, kLess, "1"},
      {5, 1, 2, kLess, "true"},
      {4, 3, 3, kEquals, "1"},
      {7, Item::null(), Item::undefined(), kEquals2, "true"},
      {7, "1", 1, kEquals2, "true"},
      {7, "abc", 0, kEquals2, "false"},
      {7, false, 0, kEquals2, "true"},
      {7, Item::null(), 0, kEquals2, "false"},
      {7, nan, nan, kEquals2, "false"},
      {7, "1", 1, kStrictEquals, "false"},
      {7, 1.0, 1, kStrictEquals, "true"},
      {7, "ab", "abc", kStringLess, "true"},
      {7, "b", "a", kStringGreater, "true"},
      {7, "ab", "ab", kStringEquals, "true"},
      {7, "ab", "cd", kStringAdd, "abcd"},
      {7, 6, 3, kBitAnd, "2"},
      {7, 6, 3, kBitOr, "7"},
      {7, 6, 3, kBitXor, "5"},
      {7, 1, 33, kBitLShift, "2"},
      {7, -16, 2, kBitRShift, "-4"},
      {7, -1, 0, kBitURShift, "4294967295"},
      {7, 4294967297.0, 1, kBitAnd, "1"},
      {7, 1, 1, kAnd, "true"},
      {4, 0, 1, kOr, "1"},
  };
  for (const OperatorCase& c : cases) {
    // A new run for each case, because the version is fixed when it is built.
    ScriptRun s(c.version);
    Asm a;
    a.push({c.a, c.b}).op(c.op).op(kTrace);
    EXPECT_EQ(s.run(a), std::string(c.expected) + "\n") << "v" << c.version << " op " << int(c.op);
  }
}

TEST(Operators, UnaryAndStringActions) {
  // The escaped bytes are UTF-8: \xC3\xA9 is one character with code 233, so that word has six
  // bytes but a length of 5. kToInteger cuts towards zero, which takes -2.7 to -2.
  struct Case {
    Item v;
    std::uint8_t op;
    const char* expected;
  } cases[] = {
      {"12", kToNumber, "12"}, {2.5, kToString, "2.5"}, {-2.7, kToInteger, "-2"}, {"x", kToInteger, "0"},
      {"x", kIncrement, "NaN"}, {1, kDecrement, "0"}, {0, kNot, "true"}, {"hello", kStringLength, "5"},
      {"h\xC3\xA9llo", kMBStringLength, "5"}, {"A", kCharToAscii, "65"}, {"\xC3\xA9", kMBCharToAscii, "233"},
      {97, kAsciiToChar, "a"}, {Item::null(), kTypeOf, "null"}, {"s", kTypeOf, "string"},
      {Item::undefined(), kTypeOf, "undefined"}, {true, kTypeOf, "boolean"},
  };
  for (const auto& c : cases) {
    ScriptRun s;
    Asm a;
    a.push({c.v}).op(c.op).op(kTrace);
    EXPECT_EQ(s.run(a), std::string(c.expected) + "\n") << int(c.op);
  }
  ScriptRun s;
  Asm a;
  // Positions count from 1, so start 2 and length 3 take "ell". In the next line a start of 0 and
  // a length of 99 are brought into range and give the whole string.
  a.push({"hello", 2, 3}).op(kStringExtract).op(kTrace);
  a.push({"hello", 0, 99}).op(kMBStringExtract).op(kTrace);
  // Code 0 gives an empty string, which shows up as a blank line.
  a.push({0}).op(kAsciiToChar).op(kTrace);
  EXPECT_EQ(s.run(a), "ell\nhello\n\n");
  ScriptRun old(5);
  Asm bytes;
  // 300 is cut to a byte, 300 - 256 = 44, which is a comma. 0x4142 is written as its two bytes,
  // 0x41 "A" and 0x42 "B".
  bytes.push({300}).op(kAsciiToChar).op(kTrace).push({0x4142}).op(kMBAsciiToChar).op(kTrace);
  EXPECT_EQ(old.run(bytes), ",\nAB\n") << "Flash 5 text is bytes";
}

TEST(Interpreter, LoopWithBranches) {
  ScriptRun s;
  Asm a;
  a.setVar("i", 0).setVar("sum", 0);
  a.label("top");
  // The condition is negated because the branch leaves the loop: it is taken once i is 10.
  a.getVar("i").push({10}).op(kLess2).op(kNot).branchIf("done");
  // i goes up before it is added, so the sum covers 1 to 10, which is 55.
  a.push({"i"}).getVar("i").op(kIncrement).op(kSetVariable);
  a.push({"sum"}).getVar("sum").getVar("i").op(kAdd2).op(kSetVariable);
  a.jump("top");
  a.label("done");
  a.traceVar("sum");
  EXPECT_EQ(s.run(a), "55\n");
}

TEST(Interpreter, StackUnderflowGivesUndefined) {
  ScriptRun s;
  Asm a;
  // Both the trace and the addition find an empty stack and get undefined for each missing
  // operand; undefined plus undefined is NaN. The two extra pops must do no harm, so that the 1
  // pushed after them is still traced.
  a.op(kTrace).op(kAdd2).op(kTrace).op(kPop).op(kPop).push({1}).op(kTrace);
  EXPECT_EQ(s.run(a), "undefined\nNaN\n1\n");
}

TEST(Interpreter, ConstantPoolAndRegisters) {
  ScriptRun s;
  Asm a;
  a.constantPool({"greeting", "hi"});
  a.push({Item::constant(0), Item::constant(1)}).op(kSetVariable);
  // storeRegister leaves the value on the stack, hence the pop.
  a.push({Item::constant(0)}).op(kGetVariable).storeRegister(2).op(kPop);
  // The pool has two entries, so constant 7 reads as undefined. It is on top and is traced first.
  a.push({Item::reg(2), Item::constant(7)}).op(kTrace).op(kTrace);
  EXPECT_EQ(s.run(a), "undefined\nhi\n");
}

TEST(Interpreter, FunctionsAndRecursion) {
  ScriptRun s;
  // function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }
  Asm body;
  // The branch is taken when n > 1; otherwise 1 is returned.
  body.getVar("n").push({1}).op(kGreater).branchIf("recurse").push({1}).op(kReturn);
  body.label("recurse");
  // The first n stays at the bottom as the left factor while n - 1, the count 1 and the name are
  // used up by the call.
  body.getVar("n").getVar("n").push({1}).op(kSubtract).push({1, "fact"}).op(kCallFunction).op(kMultiply).op(kReturn);
  Asm a;
  a.defineFunction("fact", {"n"}, body);
  a.callFunction("fact", {10}).op(kTrace);
  // Without an argument n is undefined, the comparison is not true, and the function returns 1
  // instead of recursing.
  a.callFunction("fact", {}).op(kTrace);
  EXPECT_EQ(s.run(a), "3628800\n1\n");
}

TEST(Interpreter, Function2RegistersAndPreloads) {
  ScriptRun s;
  // function f(a /*r3*/, b /*r4*/) { trace(this.tag); trace(arguments.length); return a - b; }
  Asm body;
  body.push({Item::reg(1), "tag"}).op(kGetMember).op(kTrace);
  body.push({Item::reg(2), "length"}).op(kGetMember).op(kTrace);
  body.push({Item::reg(3), Item::reg(4)}).op(kSubtract).op(kReturn);
  Asm a;
  a.push({"o", 0}).op(kInitObject).op(kSetVariable);
  a.push({"o"}).op(kGetVariable).push({"tag", "T"}).op(kSetMember);
  // The object and the member name wait on the stack below the function, ready for kSetMember.
  a.push({"o"}).op(kGetVariable).push({"f"});
  // Five registers cover 0 to 4. The preloads fill from register 1, this and then arguments, so
  // the parameters are placed in 3 and 4 to stay clear of them.
  a.defineFunction2("", 5, kPreloadThis | kPreloadArguments, {{3, "a"}, {4, "b"}}, body);
  a.op(kSetMember);
  // The third argument has no parameter but still counts in arguments.length, which is 3; the
  // result is 10 - 4.
  a.callMethod("o", "f", {10, 4, 99}).op(kTrace);
  EXPECT_EQ(s.run(a), "T\n3\n6\n");
}

TEST(Interpreter, ClosuresKeepTheirScope) {
  ScriptRun s;
  // function counter() { var n = 0; return function() { n = n + 1; return n; }; }
  Asm inner;
  // Finds n in the scope kept from the outer call, and the assignment goes back to that same n.
  inner.push({"n"}).getVar("n").push({1}).op(kAdd2).op(kSetVariable).getVar("n").op(kReturn);
  Asm outer;
  outer.push({"n", 0}).op(kDefineLocal);
  outer.defineFunction("", {}, inner).op(kReturn);
  Asm a;
  a.defineFunction("counter", {}, outer);
  // The name is pushed before the call so that the returned function lands above it for
  // kSetVariable.
  a.push({"c1"}).callFunction("counter", {}).op(kSetVariable);
  a.push({"c2"}).callFunction("counter", {}).op(kSetVariable);
  a.callFunction("c1", {}).op(kPop).callFunction("c1", {}).op(kTrace);
  // c2 comes from a separate call of counter with its own n, so it gives 1 although c1 has reached
  // 2.
  a.callFunction("c2", {}).op(kTrace);
  a.traceVar("n");
  EXPECT_EQ(s.run(a), "2\n1\nundefined\n");
}

TEST(Interpreter, UndeclaredAssignmentInFunctionGoesToTimeline) {
  ScriptRun s;
  Asm body;
  // g is declared nowhere, so the assignment passes through to the timeline, while kDefineLocal
  // keeps l inside the call.
  body.setVar("g", "set").push({"l", "local"}).op(kDefineLocal);
  Asm a;
  a.defineFunction("f", {}, body).callFunction("f", {}).op(kPop);
  a.traceVar("g").traceVar("l");
  EXPECT_EQ(s.run(a), "set\nundefined\n");
}

TEST(Interpreter, PrototypeInheritanceWithExtendsAndSuper) {
  ScriptRun s;
  // function A(x) { this.x = x; }  A.prototype.who = function() { return "A" + this.x; }
  Asm ctorA;
  ctorA.push({"this"}).op(kGetVariable).push({"x"}).getVar("x").op(kSetMember);
  Asm whoA;
  whoA.push({"A"}).push({"this"}).op(kGetVariable).push({"x"}).op(kGetMember).op(kAdd2).op(kReturn);
  // function B(x) { super(x); }  B extends A;  B.prototype.who = function() { return "B" + super.who(); }
  Asm ctorB;
  // An undefined method name calls super itself, which runs the constructor of A on the same this.
  ctorB.getVar("x").push({1}).getVar("super").push({Item::undefined()}).op(kCallMethod).op(kPop);
  Asm whoB;
  // "B" stays at the bottom of the stack for the final addition; the 0 above it is the argument
  // count for super.who().
  whoB.push({"B", 0}).getVar("super").push({"who"}).op(kCallMethod).op(kAdd2).op(kReturn);
  Asm a;
  a.defineFunction("A", {"x"}, ctorA);
  a.getVar("A").push({"prototype"}).op(kGetMember).push({"who"}).defineFunction("", {}, whoA).op(kSetMember);
  a.defineFunction("B", {"x"}, ctorB);
  // Has to come before B.prototype.who is set, because kExtends gives B a new prototype and a
  // method added earlier would be lost with the old one.
  a.getVar("B").getVar("A").op(kExtends);
  a.getVar("B").push({"prototype"}).op(kGetMember).push({"who"}).defineFunction("", {}, whoB).op(kSetMember);
  a.push({"b", 7, 1, "B"}).op(kNewObject).op(kSetVariable);
  a.callMethod("b", "who", {}).op(kTrace);
  a.getVar("b").getVar("A").op(kInstanceOf).op(kTrace);
  a.getVar("b").getVar("Array").op(kInstanceOf).op(kTrace);
  // The constructor is pushed first and the object second. As b is an A, the cast gives back the
  // object.
  a.getVar("A").getVar("b").op(kCastOp).op(kTypeOf).op(kTrace);
  EXPECT_EQ(s.run(a), "BA7\ntrue\nfalse\nobject\n");
}

TEST(Interpreter, TryCatchFinallyOrder) {
  ScriptRun s;
  Asm body, onCatch, onFinally;
  body.trace("try").push({"boom"}).op(kThrow).trace("not reached");
  onCatch.push({"caught "}).getVar("e").op(kAdd2).op(kTrace);
  onFinally.trace("finally");
  Asm a;
  // In the flags, 1 stands for a catch block and 2 for a finally block, so 3 has both. "e" names
  // the variable that receives the thrown value.
  a.tryBlock(3, "e", body, onCatch, onFinally).trace("after");
  EXPECT_EQ(s.run(a), "try\ncaught boom\nfinally\nafter\n");
}

TEST(Interpreter, ThrowCrossesFunctionsAndRunsFinally) {
  ScriptRun s;
  Asm thrower;
  thrower.push({"deep"}).op(kThrow);
  Asm innerBody, noCatch, innerFinally;
  innerBody.callFunction("thrower", {}).op(kPop);
  innerFinally.trace("inner finally");
  Asm outerBody, outerCatch, none;
  // With flag 2 there is no catch: the finally runs, the throw goes on outwards, and "skipped" is
  // never traced.
  outerBody.tryBlock(2, "", innerBody, noCatch, innerFinally).trace("skipped");
  outerCatch.push({Item::reg(1)}).op(kTrace);
  Asm a;
  a.defineFunction("thrower", {}, thrower);
  // Flag 4 sends the thrown value to a register instead of a variable, here register 1, which
  // outerCatch reads.
  a.tryBlock(1 | 4, "1", outerBody, outerCatch, none).trace("end");
  EXPECT_EQ(s.run(a), "inner finally\ndeep\nend\n");
}

TEST(Interpreter, UncaughtThrowEndsTheBlockOnly) {
  ScriptRun s;
  Asm a;
  a.trace("before").push({"x"}).op(kThrow).trace("after");
  EXPECT_EQ(s.run(a), "before\n");
  // The throw is reported in the status, yet it doesn't stop the movie: the same run goes on to
  // execute another block.
  EXPECT_EQ(s.status, Status::Thrown);
  Asm b;
  b.trace("next block runs");
  EXPECT_EQ(s.run(b), "next block runs\n");
}

TEST(Interpreter, WithReadsAndWritesTheObject) {
  ScriptRun s;
  Asm body;
  // a is a member of o, so it is read and written there. fresh is no member, so its assignment
  // goes to the timeline and o.fresh remains undefined.
  body.traceVar("a").setVar("a", "changed").setVar("fresh", 1);
  Asm a;
  a.push({"o", "a", "inside", 1}).op(kInitObject).op(kSetVariable);
  a.setVar("a", "outside");
  a.getVar("o").with(body);
  a.traceVar("a").getVar("o").push({"a"}).op(kGetMember).op(kTrace);
  a.getVar("o").push({"fresh"}).op(kGetMember).op(kTrace).traceVar("fresh");
  EXPECT_EQ(s.run(a), "inside\noutside\nchanged\nundefined\n1\n");
}

TEST(Interpreter, EnumerateNewestFirstSkippingHidden) {
  ScriptRun s;
  Asm a;
  a.push({"o", 0}).op(kInitObject).op(kSetVariable);
  for (const char* name : {"a", "b", "c"}) a.getVar("o").push({name, 1}).op(kSetMember);
  // Calls ASSetPropFlags(o, "b", 1) with the arguments pushed last to first. Flag 1 hides b from
  // enumeration.
  a.push({1, "b", "o"}).op(kGetVariable).push({3, "ASSetPropFlags"}).op(kCallFunction).op(kPop);
  a.getVar("o").op(kEnumerate2);
  // A null marks the end of the names. The name is copied to register 0 first, since the
  // comparison uses up the one on the stack.
  a.label("next").storeRegister(0).push({Item::null()}).op(kEquals2).branchIf("done");
  a.push({Item::reg(0)}).op(kTrace).jump("next");
  a.label("done");
  EXPECT_EQ(s.run(a), "c\na\n");
}

TEST(Interpreter, NamesIgnoreCaseBeforeVersion7) {
  for (int version : {6, 7}) {
    ScriptRun s(version);
    Asm a;
    // Written as "Value" and read as "value": one variable in version 6, two in version 7.
    a.setVar("Value", 1).traceVar("value");
    EXPECT_EQ(s.run(a), version == 6 ? "1\n" : "undefined\n");
  }
}

TEST(Interpreter, DeleteRespectsDontDelete) {
  ScriptRun s;
  Asm a;
  a.setVar("x", 1).push({"x"}).op(kDelete2).op(kTrace).traceVar("x");
  // PI is protected against deletion, so kDelete answers false, whereas the plain variable above
  // gives true and is gone.
  a.getVar("Math").push({"PI"}).op(kDelete).op(kTrace);
  EXPECT_EQ(s.run(a), "true\nundefined\nfalse\n");
}

}  // namespace
}  // namespace engine::script::test

namespace engine::script::test {
namespace {

// One.prototype.foo traces 1; Two.prototype.foo calls super.foo() and
// traces 2; Three.prototype.foo does the same and traces 3.
Asm superChain() {
  Asm a;
  a.defineFunction("One", {}, Asm()).defineFunction("Two", {}, Asm()).defineFunction("Three", {}, Asm());
  // The prototypes must be linked before the loop adds the methods to them, since kExtends
  // replaces the prototype.
  a.getVar("Two").getVar("One").op(kExtends).getVar("Three").getVar("Two").op(kExtends);
  const char* names[] = {"One", "Two", "Three"};
  for (int i = 0; i < 3; ++i) {
    Asm body;
    // One has nothing above it with a foo, so only the later two call super.
    if (i > 0) body.push({0}).getVar("super").push({"foo"}).op(kCallMethod).op(kPop);
    body.trace(i + 1);
    a.getVar(names[i]).push({"prototype"}).op(kGetMember).push({"foo"}).defineFunction("", {}, body).op(kSetMember);
  }
  return a;
}

TEST(Super, StartsAboveThisProtoNotWhereTheMethodWasFound) {
  ScriptRun s;
  Asm a = superChain();
  a.push({"x", 0, "Three"}).op(kNewObject).op(kSetVariable);
  // x is linked to Three.prototype, so super there starts at Two.prototype, and the super inside
  // Two's foo moves on to One: 1, 2, 3.
  a.callMethod("x", "foo", {}).op(kPop);
  a.trace("--");
  // this is Three.prototype: its super starts above Two.prototype.
  a.push({0}).getVar("Three").push({"prototype"}).op(kGetMember).push({"foo"}).op(kCallMethod).op(kPop);
  EXPECT_EQ(s.run(a), "1\n2\n3\n--\n1\n3\n");
}

TEST(Super, DoesNotExistBeforeFlash6) {
  ScriptRun s(5);
  Asm body;
  // In version 5 super is just an unset name, so its type is undefined.
  body.getVar("super").op(kTypeOf).op(kTrace);
  Asm a;
  a.push({"o", 0}).op(kInitObject).op(kSetVariable);
  a.getVar("o").push({"m"}).defineFunction("", {}, body).op(kSetMember);
  a.callMethod("o", "m", {}).op(kPop);
  EXPECT_EQ(s.run(a), "undefined\n");
}

TEST(Interpreter, JumpingOutOfACatchSkipsTheFinally) {
  ScriptRun s;
  Asm body, onCatch, onFinally;
  body.push({"x"}).op(kThrow);
  onFinally.trace("finally");
  // The distance is taken from the finished finally block, so onFinally must be complete by now. A
  // jump counts from the end of its own action, here the end of the catch block, so going that
  // many bytes lands just behind the finally code. The high byte is written as 0, so the block
  // must stay under 256 bytes.
  auto skip = static_cast<std::uint8_t>(onFinally.bytes().size());
  onCatch.trace("caught").action(kJump, {skip, 0});
  Asm a;
  a.tryBlock(3, "e", body, onCatch, onFinally).trace("out");
  EXPECT_EQ(s.run(a), "caught\nout\n");
}

TEST(Interpreter, FunctionsOfFlash5HaveNoClosures) {
  for (int version : {5, 6}) {
    ScriptRun s(version);
    Asm inner;
    inner.getVar("where").op(kReturn);
    Asm outer;
    // The local "where" exists only in the call of make. Version 6 keeps that scope with the
    // returned function; version 5 doesn't, and the name is then found on the timeline.
    outer.push({"where", "inner"}).op(kDefineLocal).defineFunction("", {}, inner).op(kReturn);
    Asm a;
    a.setVar("where", "timeline").defineFunction("make", {}, outer);
    a.push({"f"}).callFunction("make", {}).op(kSetVariable).callFunction("f", {}).op(kTrace);
    EXPECT_EQ(s.run(a), version == 5 ? "timeline\n" : "inner\n");
  }
}

TEST(Interpreter, CalledFunctionsSeeTheObjectTheyWereFoundOn) {
  ScriptRun s;
  Asm getA;
  getA.push({"this"}).op(kGetVariable).push({"a"}).op(kGetMember).op(kTrace);
  Asm test;
  test.push({"a", 5}).op(kDefineLocal).push({"getA"}).defineFunction("", {}, getA).op(kDefineLocal);
  // getA is found among the locals of test, and those locals become its this. So this.a is the
  // local 5 and not the timeline's 4.
  test.callFunction("getA", {}).op(kPop);
  Asm a;
  a.setVar("a", 4).defineFunction("test", {}, test).callFunction("test", {}).op(kPop);
  EXPECT_EQ(s.run(a), "5\n");
}

// An object whose valueOf and toString trace their names and return what
// the variable `ret` holds.
Asm tracingObject(Item valueOfResult) {
  Asm valueOf, toString;
  valueOf.trace("valueOf").getVar("ret").op(kReturn);
  toString.trace("toString").getVar("ret").op(kReturn);
  Asm a;
  // The result sits in a timeline variable and not in the function bodies, so a caller can change
  // it once the object exists.
  a.setVar("ret", std::move(valueOfResult));
  a.push({"o", 0}).op(kInitObject).op(kSetVariable);
  a.getVar("o").push({"valueOf"}).defineFunction("", {}, valueOf).op(kSetMember);
  a.getVar("o").push({"toString"}).defineFunction("", {}, toString).op(kSetMember);
  return a;
}

TEST(Conversions, Add2AsksValueOfThenConvertsLeftoversAgain) {
  ScriptRun s;
  Asm a = tracingObject(7);
  // valueOf answers with a primitive, so toString is never asked, even though the other side is a
  // string.
  a.push({"n="}).getVar("o").op(kAdd2).op(kTrace);
  a.push({1}).getVar("o").op(kAdd2).op(kTrace);
  EXPECT_EQ(s.run(a), "valueOf\nn=7\nvalueOf\n8\n");
  Asm b = tracingObject(Item::null());
  // The object can't be its own result until it has been made, so the null passed in is replaced
  // here, before any conversion. With both methods returning an object, the addition falls back to
  // "[type Object]".
  b.push({"ret"}).getVar("o").op(kSetVariable);  // both now return the object itself
  b.push({"s="}).getVar("o").op(kAdd2).op(kTrace);
  EXPECT_EQ(s.run(b), "valueOf\ntoString\ns=[type Object]\n");
}

TEST(Conversions, ObjectsWithoutMethods) {
  ScriptRun s;
  Asm a;
  a.push({"bare", 0}).op(kInitObject).op(kSetVariable);
  // Cuts the object off from its prototype, so neither valueOf nor toString can be found. The
  // three conversions then differ: the addition gives "undefined", kToString the type text and
  // kToNumber NaN.
  a.getVar("bare").push({"__proto__", Item::undefined()}).op(kSetMember);
  a.push({"x"}).getVar("bare").op(kAdd2).op(kTrace);
  a.push({"bare"}).op(kGetVariable).op(kToString).op(kTrace);
  a.getVar("bare").op(kToNumber).op(kTrace);
  EXPECT_EQ(s.run(a), "xundefined\n[type Object]\nNaN\n");
}

TEST(Versions, Flash6AdditionsAreHiddenFromOlderMovies) {
  for (int version : {5, 6}) {
    ScriptRun s(version);
    Asm a;
    a.getVar("Function.prototype.apply").op(kTypeOf).op(kTrace);
    a.getVar("Object.prototype.hasOwnProperty").op(kTypeOf).op(kTrace);
    a.getVar("MovieClip.prototype.createEmptyMovieClip").op(kTypeOf).op(kTrace);
    // gotoAndPlay is a function in both versions, which shows that the undefined results come from
    // the members being hidden and not from the path failing.
    a.getVar("MovieClip.prototype.gotoAndPlay").op(kTypeOf).op(kTrace);
    EXPECT_EQ(s.run(a), version == 5 ? "undefined\nundefined\nundefined\nfunction\n"
                                     : "function\nfunction\nfunction\nfunction\n");
  }
}

}  // namespace
}  // namespace engine::script::test

namespace engine::script::test {
namespace {

TEST(Interpreter, ReturnInFinallyDropsThePendingThrow) {
  ScriptRun s;
  Asm body, none, onFinally;
  body.push({"lost"}).op(kThrow);
  // The return takes the place of the throw still waiting for the finally to end. The caller gets
  // an ordinary value, and its catch block does not run.
  onFinally.push({"from finally"}).op(kReturn);
  Asm test;
  test.tryBlock(2, "", body, none, onFinally);
  Asm outerBody, outerCatch;
  outerBody.callFunction("test", {}).op(kTrace);
  outerCatch.trace("caught");
  Asm a;
  a.defineFunction("test", {}, test).tryBlock(1, "e", outerBody, outerCatch, none);
  EXPECT_EQ(s.run(a), "from finally\n");
}

}  // namespace
}  // namespace engine::script::test
