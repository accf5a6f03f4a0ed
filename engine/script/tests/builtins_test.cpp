/*
 * Checks the engine's built-in classes and global functions against a fake host. Tests on the
 * Builtins fixture call them from C++ through a version 7 Vm and compare results as text. Those
 * using ScriptRun assemble a small program, run it and compare its trace output, one line for each
 * Trace, or what the host recorded. In these programs a call's arguments are pushed last first,
 * followed by their count, the object and the method name. Objects and variables stay alive
 * between runs of the same ScriptRun, which several tests rely on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/script/tests/script_fixture.h"

namespace engine::script::test {
namespace {

struct Builtins : ::testing::Test {
  // Must stand before vm: members are built in this order, and the Vm is given the host.
  FakeHost host;
  Vm vm{host, 7};
  // Runs one method and gives its result as text, so undefined shows as "undefined" and a returned
  // array as its joined elements.
  std::string callToString(const Value& receiver, const char* method, std::vector<Value> args) {
    Value result;
    vm.callMethod(receiver, method, args, &result);
    return vm.toString(result);
  }
  Value array(std::vector<Value> items) { return Value(vm.newArray(items)); }
  Value global(const char* name) { return vm.get(Value(vm.global()), name); }
};

// Positions count characters, not bytes, and from 0. In "hello", slice(-3) starts at 5 - 3 = 2 and
// slice(1, -1) stops before 4. substring(3, 1) swaps its ends, and a negative start becomes 0,
// while substr takes a length: (-3, 2) gives two characters from position 2. Splitting at "l"
// leaves an empty piece between the two l's, and the limit 2 keeps "he" and that empty piece.
TEST_F(Builtins, StringMethods) {
  struct Case {
    const char* receiver;
    const char* method;
    std::vector<Value> args;
    const char* expected;
  } cases[] = {
      {"hello", "charAt", {1}, "e"},
      {"hello", "charAt", {9}, ""},
      {"hello", "charCodeAt", {10}, "NaN"},
      {"hello", "indexOf", {"l"}, "2"},
      {"hello", "indexOf", {"l", 3}, "3"},
      {"hello", "indexOf", {"z"}, "-1"},
      {"hello", "lastIndexOf", {"l"}, "3"},
      {"hello", "lastIndexOf", {"l", 2}, "2"},
      {"hello", "slice", {-3}, "llo"},
      {"hello", "slice", {1, -1}, "ell"},
      {"hello", "substring", {3, 1}, "el"},
      {"hello", "substring", {-2, 2}, "he"},
      {"hello", "substr", {-3, 2}, "ll"},
      {"hello", "substr", {1}, "ello"},
      {"hello", "split", {"l"}, "he,,o"},
      {"hello", "split", {""}, "h,e,l,l,o"},
      {"hello", "split", {"l", 2}, "he,"},
      {"hello", "split", {}, "hello"},
      {"Hello", "toUpperCase", {}, "HELLO"},
      {"\xC3\x89T\xC3\x89", "toLowerCase", {}, "\xC3\xA9t\xC3\xA9"},
      {"hello", "concat", {1, true}, "hello1true"},
      {"h\xC3\xA9llo", "charAt", {1}, "\xC3\xA9"},
      {"h\xE4\xBD\xA0llo", "indexOf", {"l"}, "2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(callToString(Value(c.receiver), c.method, c.args), c.expected) << c.receiver << "." << c.method;
  // Four bytes but two characters: the second one takes three bytes in UTF-8.
  EXPECT_EQ(vm.toString(vm.get(Value("h\xE4\xBD\xA0"), "length")), "2");
  EXPECT_EQ(callToString(global("String"), "fromCharCode", {72, 105, 0x4F60}), "Hi\xE4\xBD\xA0");
  EXPECT_EQ(callToString(global("String"), "fromCharCode", {72, 0, 105}), "H") << "a NUL ends the string";
}

// Each row checks both what the method returns and what it leaves in the array. splice(1, 1, "x",
// "y") returns the removed b and puts two elements in its place; splice(-1) starts at the last
// element and, with no count, removes to the end. slice(-2, -1) covers position 1 up to but not
// including 2.
TEST_F(Builtins, ArrayMethods) {
  auto abc = [&] { return array({"a", "b", "c"}); };
  struct Case {
    const char* method;
    std::vector<Value> args;
    const char* result;
    const char* after;
  } cases[] = {
      {"push", {"d", "e"}, "5", "a,b,c,d,e"},
      {"pop", {}, "c", "a,b"},
      {"shift", {}, "a", "b,c"},
      {"unshift", {1, 2}, "5", "1,2,a,b,c"},
      {"reverse", {}, "c,b,a", "c,b,a"},
      {"join", {"-"}, "a-b-c", "a,b,c"},
      {"join", {}, "a,b,c", "a,b,c"},
      {"slice", {1}, "b,c", "a,b,c"},
      {"slice", {-2, -1}, "b", "a,b,c"},
      {"splice", {1, 1, "x", "y"}, "b", "a,x,y,c"},
      {"splice", {-1}, "c", "a,b"},
      {"splice", {0, 0, "z"}, "", "z,a,b,c"},
      {"concat", {1, Value()}, "a,b,c,1,undefined", "a,b,c"},
  };
  for (const Case& c : cases) {
    // A fresh array for each row, since push, reverse, splice and others change it in place.
    Value a = abc();
    EXPECT_EQ(callToString(a, c.method, c.args), c.result) << c.method;
    EXPECT_EQ(vm.toString(a), c.after) << c.method;
  }
  // concat opens up the array it is given. Inner arrays are joined with commas too, so the text
  // shows the order of the elements, not how deep they still nest.
  Value nested = array({1, array({2, 3})});
  EXPECT_EQ(callToString(nested, "concat", {array({4, array({5})})}), "1,2,3,4,5");
}

TEST_F(Builtins, ArrayLengthAndHoles) {
  Value a = array({1, 2, 3});
  // Shortening the length drops the elements beyond it. Writing index 4 afterwards raises the
  // length to 4 + 1 = 5, and the gap from 1 to 3 reads as undefined; the old 2 and 3 do not come
  // back.
  vm.set(a, "length", Value(1));
  EXPECT_EQ(vm.toString(a), "1");
  vm.set(a, "4", Value("x"));
  EXPECT_EQ(vm.toString(vm.get(a, "length")), "5");
  EXPECT_EQ(vm.toString(a), "1,undefined,undefined,undefined,x");
  Value made;
  // A single number given to the constructor is a length, not an element.
  Value three[] = {Value(3)};
  made = vm.construct(global("Array"), three);
  EXPECT_EQ(vm.toString(vm.get(made, "length")), "3");
}

// Without flags elements compare as text, so 10 comes before 9, capitals come before small
// letters, and undefined goes last. An indexed sort returns positions: for c, a, b the order a, b,
// c is found at 1, 2, 0. A unique sort that meets two equal elements returns 0 instead of an
// array.
TEST_F(Builtins, ArraySortFlags) {
  Value arrayClass = global("Array");
  // Reads the flags from the Array class as a script would, so their names are checked along with
  // their effect.
  auto flag = [&](const char* name) { return static_cast<int>(vm.toNumber(vm.get(arrayClass, name))); };
  struct Case {
    std::vector<Value> items;
    int flags;
    const char* result;
  } cases[] = {
      {{10, 9, 1}, 0, "1,10,9"},
      {{10, 9, 1}, flag("NUMERIC"), "1,9,10"},
      {{10, 9, 1}, flag("NUMERIC") | flag("DESCENDING"), "10,9,1"},
      {{"b", "B", "a"}, 0, "B,a,b"},
      {{"b", "C", "a"}, flag("CASEINSENSITIVE"), "a,b,C"},
      {{"c", "a", "b"}, flag("RETURNINDEXEDARRAY"), "1,2,0"},
      {{"a", "b", "a"}, flag("UNIQUESORT"), "0"},
      {{Value(), "b", "a"}, 0, "a,b,undefined"},
  };
  for (const Case& c : cases) EXPECT_EQ(callToString(array(c.items), "sort", {c.flags}), c.result) << c.result;
  Value sorted = array({"b", "a"});
  callToString(sorted, "sort", {flag("RETURNINDEXEDARRAY")});
  EXPECT_EQ(vm.toString(sorted), "b,a") << "an indexed sort leaves the array alone";
}

TEST_F(Builtins, SortOnFieldsAndScriptComparator) {
  auto record = [&](const char* name, int age) {
    Object* o = vm.newObject();
    vm.set(Value(o), "name", Value(name));
    vm.set(Value(o), "age", Value(age));
    return Value(o);
  };
  // By age as a number al (4) comes first, and the tie at 30 is settled by name, bo before cy.
  // Compared as text, "30" would precede "4" and al would come last.
  Value people = array({record("cy", 30), record("al", 4), record("bo", 30)});
  Value result;
  Value args[] = {array({"age", "name"}), Value(16)};
  vm.callMethod(people, "sortOn", args, &result);
  std::string order;
  for (int i = 0; i < 3; ++i) order += vm.toString(vm.get(vm.get(people, std::to_string(i)), "name"));
  EXPECT_EQ(order, "albocy");

  ScriptRun s;
  Asm byLengthDesc;  // function(x, y) { return y.length - x.length; }
  // The result is negative when x is the longer string, which puts x first.
  byLengthDesc.getVar("y").push({"length"}).op(kGetMember).getVar("x").push({"length"}).op(kGetMember)
      .op(kSubtract).op(kReturn);
  Asm a;
  // InitArray takes the count and then elements from the top, so w is "bb", "a", "ccc". The name
  // is pushed after the array, and StackSwap brings it below the value for SetVariable.
  a.push({"ccc", "a", "bb", 3}).op(kInitArray).push({"w"}).op(kStackSwap).op(kSetVariable);
  a.defineFunction("", {"x", "y"}, byLengthDesc).push({1}).getVar("w").push({"sort"}).op(kCallMethod).op(kTrace);
  EXPECT_EQ(s.run(a), "ccc,bb,a\n");
}

TEST_F(Builtins, NumbersAndBooleans) {
  EXPECT_EQ(callToString(Value(255), "toString", {16}), "ff");
  Value hex[] = {Value("0x10")};
  // Number reads the 0x prefix as hexadecimal: 0x10 is 16.
  EXPECT_EQ(vm.toString(vm.call(global("Number"), Value(), hex)), "16");
  Value five[] = {Value(5)};
  Value wrapped = vm.construct(global("Number"), five);
  EXPECT_EQ(vm.typeOf(wrapped), "object");
  EXPECT_EQ(vm.toNumber(wrapped) + 1, 6);
  // The text stops after 15 significant digits. The value is 1.7976931348623157e308, which is cut
  // to end in 231 here rather than rounded up to 232.
  EXPECT_EQ(vm.toString(vm.get(global("Number"), "MAX_VALUE")), "1.79769313486231e+308");
  Value no[] = {Value(false)};
  Value falseObject = vm.construct(global("Boolean"), no);
  EXPECT_TRUE(vm.toBoolean(falseObject)) << "objects are true, even Boolean(false) ones";
  EXPECT_EQ(vm.toString(falseObject), "false");
}

TEST_F(Builtins, MathIsDeterministicForASeed) {
  Value math = global("Math");
  // Draws five numbers and so moves the generator on: two series from one Vm match only if it is
  // seeded anew in between.
  auto series = [&](Vm& v) {
    std::string out;
    for (int i = 0; i < 5; ++i) {
      Value r;
      v.callMethod(v.get(Value(v.global()), "Math"), "random", {}, &r);
      EXPECT_GE(r.number(), 0);
      EXPECT_LT(r.number(), 1);
      out += numberToString(r.number()) + " ";
    }
    return out;
  };
  FakeHost otherHost;
  Vm other(otherHost, 7);
  vm.seedRandom(0);
  other.seedRandom(0);
  EXPECT_EQ(series(vm), series(other));
  // Both are seeded again because the comparison above used up draws; vm is back at its first
  // seed, so only the seed makes the difference.
  other.seedRandom(7);
  vm.seedRandom(0);
  EXPECT_NE(series(vm), series(other));
  // A half rounds up, towards positive infinity, so -2.5 gives -2 and not -3. With no arguments
  // max gives -Infinity, which any other number exceeds, and a single NaN makes min NaN.
  EXPECT_EQ(callToString(math, "round", {-2.5}), "-2");
  EXPECT_EQ(callToString(math, "max", {}), "-Infinity");
  EXPECT_EQ(callToString(math, "min", {1, std::nan("")}), "NaN");
  EXPECT_EQ(callToString(math, "pow", {2, 10}), "1024");
}

// The expected values all come from one fixed moment, 21:24:04 UTC on Monday 28 October 2002.
// getYear counts from 1900 (2002 - 1900 = 102), getMonth from 0, so October is 9, and getDay from
// Sunday as 0.
TEST_F(Builtins, DateReadsTheInjectedClock) {
  Value now = vm.construct(global("Date"), {});
  struct Case {
    const char* method;
    const char* expected;
  } cases[] = {
      {"getTime", "1035840244000"}, {"getFullYear", "2002"}, {"getYear", "102"}, {"getMonth", "9"},
      {"getDate", "28"}, {"getDay", "1"}, {"getHours", "21"}, {"getMinutes", "24"}, {"getSeconds", "4"},
      {"getTimezoneOffset", "0"}, {"toString", "Mon Oct 28 21:24:04 GMT+0000 2002"},
  };
  for (const Case& c : cases) EXPECT_EQ(callToString(now, c.method, {}), c.expected) << c.method;
  Value ymd[] = {Value(2000), Value(0), Value(31)};
  Value d = vm.construct(global("Date"), ymd);
  // Only the month changes, which leaves day 31 in February. That month has 29 days in 2000, so
  // the date runs over by 31 - 29 = 2 days into March, month 2.
  callToString(d, "setMonth", {1});
  EXPECT_EQ(callToString(d, "getMonth", {}) + "/" + callToString(d, "getDate", {}), "2/2") << "Feb 31 is Mar 2";
  EXPECT_EQ(callToString(global("Date"), "UTC", {1970, 0, 1}), "0");
  // Year 99 is taken as 1999, and the result is one millisecond before 946684800000, the start of
  // 2000.
  EXPECT_EQ(callToString(global("Date"), "UTC", {99, 11, 31, 23, 59, 59, 999}), "946684799999");
  Value bad[] = {Value(std::nan(""))};
  EXPECT_EQ(vm.toString(vm.construct(global("Date"), bad)), "Invalid Date");
}

// The last word of each expected text is the time in milliseconds, not part of the date: the first
// row shows the year 1970 and then 1983 ms, which is 00:00:01. In the second row the undefined day
// also cuts off the 22 behind it, leaving the first of December. Year -100 is 1900 - 100 = 1800.
TEST_F(Builtins, DateArgumentRulesOfFlash) {
  struct Case {
    std::vector<Value> args;
    const char* expected;  // toString, valueOf
  } cases[] = {
      // An undefined argument ends the list: one left is a time.
      {{1983, Value()}, "Thu Jan 1 00:00:01 GMT+0000 1970 1983"},
      {{1983, 11, Value(), 22}, "Thu Dec 1 00:00:00 GMT+0000 1983 439084800000"},
      // An infinite field keeps an infinite time, shown as the epoch on a Sunday.
      {{1983, 11, HUGE_VAL}, "Sun Jan 1 00:00:00 GMT+0000 1970 Infinity"},
      // Negative years below 100 are 19xx too.
      {{-100, 5}, "Sun Jun 1 00:00:00 GMT+0000 1800 -5351616000000"},
      // Hours and milliseconds come from the whole milliseconds.
      {{-0.5}, "Wed Dec 31 00:59:59 GMT+0000 1969 -0.5"},
  };
  for (const Case& c : cases) {
    Value d = vm.construct(global("Date"), c.args);
    EXPECT_EQ(vm.toString(d) + " " + callToString(d, "valueOf", {}), c.expected);
  }
  EXPECT_EQ(callToString(global("Date"), "UTC", {1983}), "undefined") << "a year alone is not enough";
}

TEST_F(Builtins, DateUsesTheHostsTimezone) {
  struct EastHost : FakeHost {
    int timezoneOffsetMinutes() override { return 90; }
  } east;
  // Needs a Vm of its own, because the fixture's is tied to a host with offset 0.
  Vm v(east, 7);
  Value now = v.construct(v.get(Value(v.global()), "Date"), {});
  Value r;
  v.callMethod(now, "getHours", {}, &r);
  // 21:24 UTC plus 90 minutes is 22:54. getTimezoneOffset gives the way back to UTC, so its sign
  // is the reverse of the host's, while toString writes the offset as +0130.
  EXPECT_EQ(r.number(), 22);
  v.callMethod(now, "getTimezoneOffset", {}, &r);
  EXPECT_EQ(r.number(), -90);
  v.callMethod(now, "toString", {}, &r);
  EXPECT_EQ(r.string(), "Mon Oct 28 22:54:04 GMT+0130 2002");
}

// A leading 0 makes parseInt read octal only if the whole text is octal digits: "010" is 8, but
// "019" and "010.5" are decimal, and so is " 010" with its space. The 0x prefix counts only at the
// very start, and the sign may come after it: "0x-1A" is -26, "-0x1A" is NaN. With base 10 the
// prefix is still skipped, then 1 is read and A ends the number. unescape turns + into a space,
// stops at %00 and keeps an incomplete %2 as it is.
TEST_F(Builtins, GlobalFunctions) {
  struct Case {
    const char* fn;
    std::vector<Value> args;
    const char* expected;
  } cases[] = {
      {"parseInt", {"0x1A"}, "26"}, {"parseInt", {"010"}, "8"}, {"parseInt", {"12px"}, "12"},
      {"parseInt", {"z", 36}, "35"}, {"parseInt", {""}, "NaN"}, {"parseInt", {"  -7"}, "-7"},
      {"parseInt", {"11", 2}, "3"}, {"parseInt", {"9", 8}, "NaN"}, {"parseInt", {" 0x1A"}, "0"},
      {"parseInt", {"-0x1A"}, "NaN"}, {"parseInt", {"0x-1A"}, "-26"}, {"parseInt", {"0x1A", 10}, "1"},
      {"parseInt", {" 010"}, "10"}, {"parseInt", {"019"}, "19"}, {"parseInt", {"010.5"}, "10"},
      {"parseFloat", {"3.5e2x"}, "350"}, {"parseFloat", {".5"}, "0.5"}, {"parseFloat", {"abc"}, "NaN"},
      {"parseFloat", {"0x10"}, "0"}, {"isNaN", {"abc"}, "true"}, {"isNaN", {"12"}, "false"},
      {"isFinite", {"1"}, "true"}, {"isFinite", {1e308 * 10}, "false"},
      {"escape", {"a b&c/\xC3\xA9"}, "a%20b%26c%2F%C3%A9"}, {"unescape", {"%41%42c%2"}, "ABc%2"},
      {"unescape", {"a+b%00c"}, "a b"},
  };
  for (const Case& c : cases) {
    // The functions are called with undefined as this. A row needs at least one argument, since
    // the failure message reads the first.
    Value r = vm.call(global(c.fn), Value(), c.args);
    EXPECT_EQ(vm.toString(r), c.expected) << c.fn << "(" << vm.toString(c.args[0]) << ")";
  }
}

TEST_F(Builtins, ObjectToStringAndValueOf) {
  Object* o = vm.newObject();
  EXPECT_EQ(vm.toString(Value(o)), "[object Object]");
  EXPECT_EQ(vm.toString(global("Object")), "[type Function]");
  EXPECT_EQ(vm.toString(array({1, Value::null(), 3})), "1,null,3");
  // A plain object has no number: its conversion gives NaN, not 0 or an error.
  EXPECT_TRUE(std::isnan(vm.toNumber(Value(o))));
  EXPECT_EQ(vm.typeOf(global("Math")), "object");
  EXPECT_EQ(vm.typeOf(global("parseInt")), "function");
}

TEST_F(Builtins, PropertyFlagsFromASSetPropFlags) {
  Object* o = vm.newObject();
  vm.set(Value(o), "a", Value(1));
  vm.set(Value(o), "b", Value(2));
  // The arguments are the object, the property names, the bits to set and the bits to clear. The
  // later write of 99 is dropped without an error, so b is still 2, and b is missing from the
  // enumeration.
  Value readOnlyB[] = {Value(o), Value("b"), Value(kReadOnly | kDontEnum), Value(0)};
  vm.call(global("ASSetPropFlags"), Value(), readOnlyB);
  vm.set(Value(o), "b", Value(99));
  EXPECT_EQ(vm.toNumber(vm.get(Value(o), "b")), 2);
  EXPECT_EQ(vm.enumerate(o), std::vector<std::string>{"a"});
  // Names are separated by commas, and bits that are not set, as on a, may be cleared too. Once b
  // is writable and listed again, enumeration gives the newest property first: b, then a.
  Value clearBoth[] = {Value(o), Value("a,b"), Value(0), Value(kReadOnly | kDontEnum)};
  vm.call(global("ASSetPropFlags"), Value(), clearBoth);
  vm.set(Value(o), "b", Value(99));
  EXPECT_EQ(vm.toNumber(vm.get(Value(o), "b")), 99);
  EXPECT_EQ(vm.enumerate(o), (std::vector<std::string>{"b", "a"}));
  Value hideBefore8[] = {Value(o), Value("a"), Value(kVersion8), Value(0)};
  vm.call(global("ASSetPropFlags"), Value(), hideBefore8);
  EXPECT_TRUE(vm.get(Value(o), "a").isUndefined()) << "version 7 movie";
  // The property itself is unchanged. Its version bit is compared with the Vm's version at each
  // lookup, so raising the version brings it back.
  vm.setVersion(8);
  EXPECT_EQ(vm.toNumber(vm.get(Value(o), "a")), 1);
}

TEST(ScriptBuiltins, AddPropertyGetterAndSetter) {
  ScriptRun s;
  Asm getter;  // function() { return this._v * 2; }
  getter.push({"this"}).op(kGetVariable).push({"_v"}).op(kGetMember).push({2}).op(kMultiply).op(kReturn);
  Asm setter;  // function(v) { this._v = v; }
  setter.push({"this"}).op(kGetVariable).push({"_v"}).getVar("v").op(kSetMember);
  Asm a;
  a.push({"o", 0}).op(kInitObject).op(kSetVariable);
  // addProperty takes name, getter and setter, so the setter is defined first and lies deepest.
  // The call itself traces true.
  a.defineFunction("", {"v"}, setter).defineFunction("", {}, getter).push({"twice", 3}).getVar("o")
      .push({"addProperty"}).op(kCallMethod).op(kTrace);
  // Runs the setter, which stores 21 in _v; reading twice then gives 21 * 2 = 42.
  a.getVar("o").push({"twice", 21}).op(kSetMember);
  a.getVar("o").push({"twice"}).op(kGetMember).op(kTrace);
  // an instance whose prototype has the property uses it too
  a.push({"p", 0}).op(kInitObject).op(kSetVariable);
  a.getVar("p").push({"__proto__"}).getVar("o").op(kSetMember);
  // The setter found on the prototype runs with p as this and makes p its own _v of 5. twice is
  // then 10 for p, and the final 5, rather than 21, shows that o was not written to.
  a.getVar("p").push({"twice", 5}).op(kSetMember);
  a.getVar("p").push({"twice"}).op(kGetMember).op(kTrace);
  a.getVar("p").push({"_v"}).op(kGetMember).op(kTrace);
  EXPECT_EQ(s.run(a), "true\n42\n10\n5\n");
}

TEST(ScriptBuiltins, FunctionCallAndApply) {
  ScriptRun s;
  Asm body;  // function(a, b) { return this.n + a + b; }
  body.push({"this"}).op(kGetVariable).push({"n"}).op(kGetMember).getVar("a").op(kAdd2).getVar("b").op(kAdd2)
      .op(kReturn);
  Asm a;
  a.push({"f"}).defineFunction("", {"a", "b"}, body).op(kSetVariable);
  a.push({"o", "n", 1, 1}).op(kInitObject).op(kSetVariable);
  // call takes the object for this first and then the arguments one by one: 1 + 2 + 3 = 6.
  a.push({3, 2}).getVar("o").push({3}).getVar("f").push({"call"}).op(kCallMethod).op(kTrace);
  // apply takes the arguments as one array. InitArray pops 10 before 20, so a is 10 and b is 20,
  // and the sum with n is 31.
  a.push({20, 10, 2}).op(kInitArray).getVar("o").push({2}).getVar("f").push({"apply"}).op(kCallMethod).op(kTrace);
  EXPECT_EQ(s.run(a), "6\n31\n");
}

TEST(ScriptBuiltins, TimeoutsRunOnce) {
  ScriptRun s;
  Asm tick;
  tick.trace("once");
  Asm a;
  a.push({50}).defineFunction("", {}, tick).push({2, "setTimeout"}).op(kCallFunction).op(kPop);
  s.run(a);
  // runIntervals is given the clock's time, not the time passed since the last call. The 50 ms
  // timeout is not due at 40, runs at 60 and must not run again at the later times.
  for (double t : {40.0, 60.0, 120.0, 500.0}) s.vm.runIntervals(t);
  EXPECT_EQ(s.host.traces, std::vector<std::string>{"once"});
}

TEST(ScriptBuiltins, IntervalsRunOnTheHostsClock) {
  ScriptRun s;
  Asm tick;
  tick.trace("tick");
  Asm a;
  a.push({"id"}).push({100}).defineFunction("", {}, tick).push({2, "setInterval"}).op(kCallFunction).op(kSetVariable);
  s.run(a);
  // Not due at 50, due at 100. The call at 250 comes late, after the tick due at 200, and runs the
  // function once, which makes two ticks in all.
  s.vm.runIntervals(50);
  s.vm.runIntervals(100);
  s.vm.runIntervals(250);
  EXPECT_EQ(s.host.traces, (std::vector<std::string>{"tick", "tick"}));
  Asm stop;
  stop.getVar("id").push({1, "clearInterval"}).op(kCallFunction).op(kPop);
  s.run(stop);
  // Forgets the two earlier ticks, so a trace at 1000 could only come from an interval that was
  // still running.
  s.host.traces.clear();
  s.vm.runIntervals(1000);
  EXPECT_TRUE(s.host.traces.empty());
}

TEST(ScriptBuiltins, GarbageIsCollectedAndLiveObjectsKept) {
  ScriptRun s;
  std::size_t baseline = s.vm.objectCount();
  Asm garbage;
  // Makes 5000 objects and pops each at once, so nothing refers to them afterwards. The loop test
  // stands at the end and branches back to top while i is below 5000.
  garbage.setVar("i", 0).label("top");
  garbage.push({0}).op(kInitObject).op(kPop);
  garbage.push({"i"}).getVar("i").op(kIncrement).op(kSetVariable);
  garbage.getVar("i").push({5000}).op(kLess2).branchIf("top");
  Asm keep;  // kept = { inner: [1, 2] }; a closure over a local
  keep.push({"kept", "inner", 2, 1, 2}).op(kInitArray).push({1}).op(kInitObject).op(kSetVariable);
  Asm outer;
  Asm inner;
  inner.getVar("secret").op(kReturn);
  // The returned function reads a local of a call that has already ended. Nothing but the closure
  // stored in f leads to that local, so the collector has to follow it from there.
  outer.push({"secret", "alive"}).op(kDefineLocal).defineFunction("", {}, inner).op(kReturn);
  keep.defineFunction("make", {}, outer).push({"f"}).callFunction("make", {}).op(kSetVariable);
  s.run(garbage);
  s.run(keep);
  s.vm.collectGarbage();
  // The margin of 100 leaves room for the objects that are kept on purpose, yet is far below the
  // 5000 thrown away.
  EXPECT_LT(s.vm.objectCount(), baseline + 100);
  Asm check;
  // The count alone would not show a live object freed by mistake, so the kept array and the
  // closure are both used after the collection. The dotted name is resolved as a path.
  check.getVar("kept.inner").op(kTrace).callFunction("f", {}).op(kTrace);
  EXPECT_EQ(s.run(check), "1,2\nalive\n");
}

}  // namespace
}  // namespace engine::script::test

namespace engine::script::test {
namespace {

TEST(ScriptBuiltins, ErrorObjectsAreThrownAndCaught) {
  ScriptRun s;
  Asm body, onCatch, none;
  // NewObject takes its arguments, their count and the class name on top, so "bad" is the error's
  // message. Traced as text, the error gives just that message.
  body.push({"bad", 1, "Error"}).op(kNewObject).op(kThrow);
  onCatch.traceVar("e").getVar("e").getVar("Error").op(kInstanceOf).op(kTrace);
  onCatch.getVar("e").push({"name"}).op(kGetMember).op(kTrace);
  Asm a;
  // Flag 1 alone means a catch block and no finally, with "e" the name of a variable and not a
  // register.
  a.tryBlock(1, "e", body, onCatch, none);
  EXPECT_EQ(s.run(a), "bad\ntrue\nError\n");
}

TEST(ScriptBuiltins, BroadcastersTellTheirListeners) {
  ScriptRun s;
  Asm handler;
  handler.push({"down "}).getVar("code").op(kAdd2).op(kTrace);
  Asm a;
  a.push({"l", 0}).op(kInitObject).op(kSetVariable);
  a.getVar("l").push({"onKeyDown"}).defineFunction("", {"code"}, handler).op(kSetMember);
  a.callMethod("Key", "addListener", {Item("l")}).op(kPop);
  // addListener got the string "l": replace it with the object
  a.callMethod("Key", "removeListener", {Item("l")}).op(kPop);
  // Here the variable's value goes on the stack, so the listener is the object holding onKeyDown.
  // It is added twice on purpose.
  a.getVar("l").push({1}).getVar("Key").push({"addListener"}).op(kCallMethod).op(kPop);
  a.getVar("l").push({1}).getVar("Key").push({"addListener"}).op(kCallMethod).op(kPop);
  s.run(a);
  Value code[] = {Value(65)};
  EXPECT_EQ(s.vm.broadcast("Key", "onKeyDown", code), Status::Normal);
  EXPECT_EQ(s.host.traces, std::vector<std::string>{"down 65"}) << "a listener added twice is told once";
  Asm b;
  b.getVar("l").push({1}).getVar("Key").push({"removeListener"}).op(kCallMethod).op(kTrace);
  s.run(b);
  // Cleared after the removal, because that program traces the method's result and would leave an
  // entry of its own.
  s.host.traces.clear();
  s.vm.broadcast("Key", "onKeyDown", code);
  EXPECT_TRUE(s.host.traces.empty());
}

TEST(ScriptBuiltins, ColorSetsTheClipsTransform) {
  ScriptRun s;
  ClipId clip = s.host.addClip(s.host.root(), "box");
  Asm a;
  a.push({"c"}).getVar("box").push({1, "Color"}).op(kNewObject).op(kSetVariable);
  // Setting a colour replaces the old one: the multiplier ra becomes 0 and the offset rb the red
  // byte 0x33. Read back, 0x336699 prints in decimal as 3368601.
  a.callMethod("c", "setRGB", {0x336699}).op(kPop);
  a.callMethod("c", "getRGB", {}).op(kTrace);
  // This Color is given a path instead of the clip, yet reaches the same box. Its transform names
  // aa alone, so the red offset set through c has to survive.
  a.push({"c2", "_root.box", 1, "Color"}).op(kNewObject).op(kSetVariable);
  a.push({"aa", 50, 1}).op(kInitObject).push({1}).getVar("c2").push({"setTransform"}).op(kCallMethod).op(kPop);
  a.callMethod("c2", "getTransform", {}).push({"aa"}).op(kGetMember).op(kTrace);
  EXPECT_EQ(s.run(a), "3368601\n50\n");
  EXPECT_EQ(s.host.colors[clip].rb, 0x33);
  EXPECT_EQ(s.host.colors[clip].ra, 0);
  EXPECT_EQ(s.host.colors[clip].aa, 50);
}

// A Sound plays its attached sound for its clip (none: the whole movie)
// through the player, and reads back the volume and pan it set.
TEST(ScriptBuiltins, SoundAsksThePlayerToPlay) {
  ScriptRun s;
  ClipId clip = s.host.addClip(s.host.root(), "box");
  Asm a;
  a.push({"s"}).getVar("box").push({1, "Sound"}).op(kNewObject).op(kSetVariable);
  a.callMethod("s", "attachSound", {"bell"}).op(kPop);
  // The start offset is in seconds and reaches the host as 1500 ms; the second argument is the
  // number of plays, logged as x3.
  a.callMethod("s", "start", {1.5, 3}).op(kPop);
  a.callMethod("s", "setVolume", {40}).op(kPop);
  // A pan of -20 turns the right channel down to 100 - 20 = 80 and leaves the left at 100; the
  // volume of 40 goes along unchanged.
  a.callMethod("s", "setPan", {-20}).op(kPop);
  a.callMethod("s", "getVolume", {}).op(kTrace);
  a.callMethod("s", "stop", {"bell"}).op(kPop);
  // Without a clip the Sound stands for the whole movie, which the log shows as target 0. Its stop
  // names no sound, hence the entry ending in a space.
  a.push({"g", 0, "Sound"}).op(kNewObject).op(kSetVariable);
  a.callMethod("g", "start", {}).op(kPop);  // nothing attached: nothing plays
  a.callMethod("g", "stop", {}).op(kPop);
  EXPECT_EQ(s.run(a), "40\n");
  std::string id = std::to_string(clip);
  EXPECT_EQ(s.host.log, (std::vector<std::string>{"startSound " + id + " bell 1500ms x3", "soundLevels " + id + " 40 100 100",
                                                  "soundLevels " + id + " 40 100 80", "stopSound " + id + " bell",
                                                  "stopSound 0 "}));
}


// Levels belong to the target, not to the Sound: every Sound of a clip
// shares them, the movie's are not the root clip's, and a Sound whose
// target is missing answers nothing. Levels are whole numbers; a pan turns
// one channel down, and the pan read back comes from the channels.
TEST(ScriptBuiltins, SoundLevelsBelongToTheTarget) {
  using Setup = void (*)(Asm&);
  // Fractions are cut, so 40.7 gives 40, and a text that is no number counts as 0. A pan of -130
  // is not limited: rr becomes 100 - 130 = -30, and its size, 30, reads back as a pan of 30 - 100
  // = -70. A transform naming just ll and lr leaves the other two channels alone.
  struct Case {
    Setup setup;  // on Sound "s" for box
    const char* expected;  // ll lr rl rr volume pan, read through another Sound of box
  };
  const Case cases[] = {
      {[](Asm& a) { a.callMethod("s", "setVolume", {40.7}).op(kPop); }, "100 0 0 100 40 0"},
      {[](Asm& a) { a.callMethod("s", "setVolume", {"x"}).op(kPop); }, "100 0 0 100 0 0"},
      {[](Asm& a) { a.callMethod("s", "setPan", {30}).op(kPop); }, "70 0 0 100 100 30"},
      {[](Asm& a) { a.callMethod("s", "setPan", {-130}).op(kPop); }, "100 0 0 -30 100 -70"},
      {[](Asm& a) {
         a.push({"ll", 120, "lr", 5.5, 2}).op(kInitObject).push({1}).getVar("s").push({"setTransform"});
         a.op(kCallMethod).op(kPop);
       },
       "120 5 0 100 100 -20"},
      // The movie's and the root's levels are apart from box's and each other's.
      {[](Asm& a) {
         a.push({"g", 0, "Sound"}).op(kNewObject).op(kSetVariable).callMethod("g", "setVolume", {10}).op(kPop);
         a.push({"r"}).getVar("_root").push({1, "Sound"}).op(kNewObject).op(kSetVariable);
         a.callMethod("r", "setPan", {50}).op(kPop);
       },
       "100 0 0 100 100 0"},
  };
  for (const Case& c : cases) {
    // A new run for each row, so that levels set by one row cannot reach the next.
    ScriptRun s;
    s.host.addClip(s.host.root(), "box");
    Asm a;
    // s gets its target as a path and t below gets the clip itself. Reading through t shows that
    // the levels were not kept in s.
    a.push({"s", "box", 1, "Sound"}).op(kNewObject).op(kSetVariable);
    c.setup(a);
    a.push({"t"}).getVar("box").push({1, "Sound"}).op(kNewObject).op(kSetVariable);
    // The variable's name waits at the bottom of the stack while the text is built above it, until
    // SetVariable takes both.
    a.push({"line"});
    bool first = true;
    for (const char* name : {"ll", "lr", "rl", "rr"}) {
      a.callMethod("t", "getTransform", {}).push({name}).op(kGetMember);
      // Nothing lies before the first number to join it to. The space added after it turns it into
      // text, so the later Add2 actions append instead of summing.
      if (!first) a.op(kAdd2);
      a.push({" "}).op(kAdd2);
      first = false;
    }
    a.callMethod("t", "getVolume", {}).op(kAdd2).push({" "}).op(kAdd2);
    a.callMethod("t", "getPan", {}).op(kAdd2).op(kSetVariable).getVar("line").op(kTrace);
    EXPECT_EQ(s.run(a), std::string(c.expected) + "\n");
  }
  ScriptRun s;
  Asm a;
  a.push({"m", "nothere", 1, "Sound"}).op(kNewObject).op(kSetVariable);
  a.callMethod("m", "setVolume", {20}).op(kPop);
  a.callMethod("m", "getVolume", {}).op(kTrace);
  a.callMethod("m", "getTransform", {}).op(kTrace);
  EXPECT_EQ(s.run(a), "undefined\nundefined\n");
  EXPECT_TRUE(s.host.levels.empty());
  // A Sound that loads a sound keeps that one's levels itself, fresh each time.
  ClipId box = s.host.addClip(s.host.root(), "box");
  Asm b;
  b.push({"p"}).getVar("box").push({1, "Sound"}).op(kNewObject).op(kSetVariable);
  b.callMethod("p", "setVolume", {30}).op(kPop);
  b.callMethod("p", "loadSound", {"x.mp3", true}).op(kPop);
  b.callMethod("p", "getVolume", {}).op(kTrace);
  b.callMethod("p", "setVolume", {20}).op(kPop);
  b.callMethod("p", "getVolume", {}).op(kTrace);
  EXPECT_EQ(s.run(b), "100\n20\n");
  // The box still has the 30 set before loadSound; the 20 set afterwards stayed with p.
  EXPECT_EQ(s.host.levels[box].volume, 30);
}

// A String object's length is an own property scripts may overwrite; a
// primitive's wrapper shows its class's prototype and constructor.
TEST(ScriptBuiltins, WrapperPropertiesOfStringsAndPrimitives) {
  ScriptRun s;
  Asm a;
  a.push({"s", "abc", 1, "String"}).op(kNewObject).op(kSetVariable);
  a.getVar("s").push({"length", 10}).op(kSetMember);
  a.getVar("s").push({"length"}).op(kGetMember).op(kTrace);
  // A bare number and not a Number object, so the lookups below go through the wrapper made for a
  // primitive.
  a.push({"n", 42}).op(kSetVariable);
  a.getVar("n").push({"__constructor__"}).op(kGetMember).getVar("Number").op(kStrictEquals).op(kTrace);
  a.getVar("n").push({"__proto__"}).op(kGetMember).getVar("Number").push({"prototype"}).op(kGetMember);
  a.op(kStrictEquals).op(kTrace);
  EXPECT_EQ(s.run(a), "10\ntrue\ntrue\n");
}

// Stage.displayState takes "fullScreen" or "normal" in any case; full
// screen without scaling, the stage is the display's size.
TEST(ScriptBuiltins, StageDisplayState) {
  ScriptRun s;
  Asm a;
  a.getVar("Stage").push({"scaleMode", "noScale"}).op(kSetMember);
  // The states run in one program because each builds on the last: "bogus" is ignored, so full
  // screen and the width of 1024 remain, and "normal" then brings the width back to 0. The traced
  // name has its usual spelling whatever case was assigned.
  for (const char* state : {"FULLSCREEN", "bogus", "normal"}) {
    a.getVar("Stage").push({"displayState", state}).op(kSetMember);
    a.getVar("Stage").push({"displayState"}).op(kGetMember).op(kTrace);
    a.getVar("Stage").push({"width"}).op(kGetMember).op(kTrace);
  }
  EXPECT_EQ(s.run(a), "fullScreen\n1024\nfullScreen\n1024\nnormal\n0\n");
}

}  // namespace
}  // namespace engine::script::test
