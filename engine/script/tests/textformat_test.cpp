#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/script/tests/script_fixture.h"

namespace engine::script::test {
namespace {

struct Formats {
  FakeHost host;
  Vm vm;
  explicit Formats(int version) : vm(host, version) {}
  Value make(std::vector<Value> args = {}) { return vm.construct(vm.get(Value(vm.global()), "TextFormat"), args); }
  // "value (type)", as the movies of the corpus trace them.
  std::string shown(const Value& v) { return vm.toString(v) + " (" + vm.typeOf(v) + ")"; }
};

// Each property converts what it is given by its own rule, which SWF 8
// changed for integers (what does not fit is the smallest one).
TEST(TextFormat, SettingConvertsByEachPropertysRule) {
  struct Case {
    int version;
    const char* property;
    std::optional<Value> before;  // set first
    Value value;
    const char* expected;
  } cases[] = {
      {7, "size", {}, 52.5, "52 (number)"},
      {7, "size", {}, -1, "-1 (number)"},
      {7, "size", {}, std::nan(""), "0 (number)"},
      {8, "size", {}, std::nan(""), "-2147483648 (number)"},
      {7, "size", {}, 2147483650.0, "-2147483646 (number)"},
      {8, "size", {}, 2147483650.0, "-2147483648 (number)"},
      {7, "blockIndent", {}, -1, "0 (number)"},
      {8, "blockIndent", {}, -1, "-1 (number)"},
      {8, "leftMargin", {}, -1, "0 (number)"},
      {8, "leftMargin", {}, HUGE_VAL, "-2147483648 (number)"},
      {7, "indent", {}, "4812", "4812 (number)"},
      {7, "color", {}, -1, "4294967295 (number)"},
      {8, "color", {}, -52.5, "4294967244 (number)"},
      {8, "letterSpacing", {}, -0.5, "-0.5 (number)"},
      {7, "letterSpacing", {}, Value(), "undefined (undefined)"},  // not a property before SWF 8
      {7, "bold", {}, "", "false (boolean)"},
      {7, "bold", {}, "0", "true (boolean)"},
      {6, "bold", {}, "0", "false (boolean)"},
      {7, "bold", {}, 0.5, "true (boolean)"},
      {7, "font", {}, 1, "1 (string)"},
      {7, "url", {}, true, "true (string)"},
      {7, "align", {}, "LEFT", "left (string)"},
      {7, "align", {Value("right")}, "inline", "right (string)"},  // a wrong name changes nothing
      {7, "align", {Value("right")}, Value::null(), "right (string)"},
      {7, "display", {}, "none", "none (string)"},
      {7, "display", {Value("none")}, "left", "block (string)"},
      {7, "display", {}, Value(), "block (string)"},
      {7, "size", {Value(12)}, Value(), "null (null)"},
      {7, "font", {Value("Arial")}, Value::null(), "null (null)"},
      {7, "tabStops", {}, "abc", "0,0,0 (object)"},  // a string's length, no elements
      {8, "tabStops", {}, "ab", "-2147483648,-2147483648 (object)"},
      {7, "tabStops", {}, 5, "null (null)"},
      {7, "tabStops", {Value("a")}, 5, " (object)"},  // no length empties a list already set
  };
  for (const Case& c : cases) {
    Formats f(c.version);
    Value fmt = f.make();
    if (c.before) f.vm.set(fmt, c.property, *c.before);
    f.vm.set(fmt, c.property, c.value);
    EXPECT_EQ(f.shown(f.vm.get(fmt, c.property)), c.expected)
        << "SWF " << c.version << " " << c.property << " = " << f.vm.toString(c.value);
  }
  Formats f(7);
  Value fmt = f.make();
  Value stops[] = {Value("4"), Value(8.5), Value("x")};
  f.vm.set(fmt, "tabStops", Value(f.vm.newArray(stops)));
  EXPECT_EQ(f.shown(f.vm.get(fmt, "tabStops")), "4,8,0 (object)");
}

// Unset properties are null (display is "block"); the constructor takes
// font, size, color, bold, italic, underline, url, target, align,
// leftMargin, rightMargin, indent, leading, converting as the setters do.
TEST(TextFormat, ConstructorArgumentsInFlashOrder) {
  Formats f(8);
  Value fresh = f.make();
  for (const char* p : {"align", "blockIndent", "bold", "bullet", "color", "font", "indent", "italic", "kerning",
                        "leading", "leftMargin", "letterSpacing", "rightMargin", "size", "tabStops", "target",
                        "underline", "url"})
    EXPECT_TRUE(f.vm.get(fresh, p).isNull()) << p;
  EXPECT_EQ(f.shown(f.vm.get(fresh, "display")), "block (string)");

  Value fmt = f.make({"Arial", 12.7, 0xFF00FF, true, 0, "yes", "http://x", "_self", "CENTER", -2, 3, 4, 5});
  struct Expect {
    const char* property;
    const char* shown;
  } expects[] = {
      {"font", "Arial (string)"},   {"size", "12 (number)"},      {"color", "16711935 (number)"},
      {"bold", "true (boolean)"},   {"italic", "false (boolean)"}, {"underline", "true (boolean)"},
      {"url", "http://x (string)"}, {"target", "_self (string)"},  {"align", "center (string)"},
      {"leftMargin", "0 (number)"}, {"rightMargin", "3 (number)"}, {"indent", "4 (number)"},
      {"leading", "5 (number)"},    {"blockIndent", "null (null)"},
  };
  for (const Expect& e : expects) EXPECT_EQ(f.shown(f.vm.get(fmt, e.property)), e.shown) << e.property;
}

int valueOfCalls = 0, toStringCalls = 0;

Value countedValueOf(Vm&, CallInfo&) { return Value(++valueOfCalls); }
Value countedToString(Vm&, CallInfo&) {
  ++toStringCalls;
  return Value("center");
}

// An object is asked valueOf twice and toString once whatever the property
// keeps; numbers take the first answer before SWF 8, the second from it
// (color the first always).
TEST(TextFormat, ObjectsAreAskedValueOfTwiceThenToString) {
  struct Case {
    int version;
    const char* property;
    const char* expected;
  } cases[] = {
      {7, "size", "1 (number)"},  {8, "size", "2 (number)"},      {8, "color", "1 (number)"},
      {8, "bold", "true (boolean)"}, {7, "align", "center (string)"}, {7, "font", "center (string)"},
  };
  for (const Case& c : cases) {
    Formats f(c.version);
    Object* o = f.vm.newObject();
    f.vm.defineNative(o, "valueOf", countedValueOf);
    f.vm.defineNative(o, "toString", countedToString);
    Value fmt = f.make();
    valueOfCalls = toStringCalls = 0;
    f.vm.set(fmt, c.property, Value(o));
    EXPECT_EQ(valueOfCalls, 2) << c.property;
    EXPECT_EQ(toStringCalls, 1) << c.property;
    EXPECT_EQ(f.shown(f.vm.get(fmt, c.property)), c.expected) << "SWF " << c.version << " " << c.property;
  }
}

}  // namespace
}  // namespace engine::script::test
