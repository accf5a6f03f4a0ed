// TextField.StyleSheet's CSS reading: what parseCSS accepts and the styles
// it leaves in the sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/script/tests/fake_host.h"
#include "engine/script/vm.h"

namespace engine::script::test {
namespace {

struct Sheet {
  explicit Sheet(int version) : vm(host, version) {
    Value cls = vm.get(vm.get(Value(vm.global()), "TextField"), "StyleSheet");
    sheet = vm.construct(cls, {});
  }
  Value call(const char* method, std::vector<Value> args) {
    Value result;
    vm.callMethod(sheet, method, args, &result);
    return result;
  }
  // "a{x=1;y=2} b{}": each style's names and values, sorted.
  std::string styles() {
    std::vector<std::string> names;
    Object* list = call("getStyleNames", {}).object();
    for (std::uint32_t i = 0; list && i < vm.arrayLength(list); ++i) names.push_back(vm.toString(vm.element(list, i)));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) {
      Value style = call("getStyle", {Value(n)});
      std::vector<std::string> props = vm.enumerate(style.object());
      std::sort(props.begin(), props.end());
      out += (out.empty() ? "" : " ") + n + "{";
      for (std::size_t i = 0; i < props.size(); ++i)
        out += (i ? ";" : "") + props[i] + "=" + vm.toString(vm.get(style, props[i]));
      out += "}";
    }
    return out;
  }
  FakeHost host;
  Vm vm;
  Value sheet;
};

TEST(StyleSheet, ParseCssTakesAllOrNothing) {
  struct Case {
    const char* css;
    bool ok;
    const char* styles;  // after this text alone
  } cases[] = {
      {"a { a: 1; b: 2; }", true, "a{a=1;b=2}"},
      {"a { a: 1; } a { c:3; }", true, "a{c=3}"},  // a later block replaces the style
      {",a,, ,, c,, { a: 1; }, b, ,,{ b: 2; }", true, "a{a=1} b{b=2} c{a=1}"},
      {"a { a: 1   ; } b { b: 2 }", true, "a{a=1   } b{b=2 }"},  // values keep their trailing spaces
      {"a { a: 1; b: 2; ", true, "a{a=1;b=2}"},                 // the text may end in a block
      {"a {}", true, "a{}"},
      {"a { font-size: 1; b--b: 2; c-: 3; }", true, "a{b-b=2;c-=3;fontSize=1}"},
      {"a { a: 1; b: 2;; }", false, ""},
      {"a { a: 1; b: 2  ", false, ""},
      {"a b { a: 1; }", false, ""},
      {"a { }", false, ""},
  };
  for (const Case& c : cases) {
    Sheet s(7);
    SCOPED_TRACE(c.css);
    EXPECT_EQ(s.vm.toBoolean(s.call("parseCSS", {Value(c.css)})), c.ok);
    EXPECT_EQ(s.styles(), c.styles);
  }
  // A failed parse leaves the styles as they were; Flash 8 takes a block of white space.
  Sheet s(8);
  s.call("parseCSS", {Value("a { a: 1; }")});
  EXPECT_FALSE(s.vm.toBoolean(s.call("parseCSS", {Value("b { b: 2;; }")})));
  EXPECT_TRUE(s.vm.toBoolean(s.call("parseCSS", {Value("c { }")})));
  EXPECT_EQ(s.styles(), "a{a=1} c{}");
}

}  // namespace
}  // namespace engine::script::test
