// The built-in objects' surface: version bits on properties, and the small
// classes whose arithmetic is ours (flash.geom, flash.filters).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/script/builtins.h"
#include "engine/script/tests/fake_host.h"

namespace engine::script::test {
namespace {

// Pairs a fake host with a VM of one SWF version and reaches built-ins by name, as a script would.
// The host is declared before the VM because members are built in declaration order and the VM's
// constructor is given the host. Swapping the two fields would hand it an object not yet built.
struct Surface {
  explicit Surface(int version) : vm(host, version) {}
  Value global(const char* name) { return vm.get(Value(vm.global()), name); }
  // Walks from the global object, each name looked up on the value found before it, so {"flash",
  // "geom", "Point"} reads global.flash, then its geom, then its Point.
  Value path(std::initializer_list<const char*> names) {
    Value v(vm.global());
    for (const char* n : names) v = vm.get(v, n);
    return v;
  }
  Value construct(const Value& ctor, std::vector<Value> args) { return vm.construct(ctor, args); }
  // The result starts as undefined, so that is what a test sees if the call stores nothing in it.
  Value call(const Value& self, const char* method, std::vector<Value> args = {}) {
    Value result;
    vm.callMethod(self, method, args, &result);
    return result;
  }
  // Goes through the script-visible ASSetPropFlags, whose last two arguments are the bits to set
  // and the bits to clear. The clear mask here is 0, so this only adds bits; tests that must drop
  // one build their own argument list.
  void setFlags(Object* o, const char* name, int set) {
    Value args[] = {Value(o), Value(name), Value(set), Value(0)};
    vm.call(global("ASSetPropFlags"), Value(), args);
  }
  FakeHost host;
  Vm vm;
};

// kVersion6 to kVersion9 hide a property from movies older than the version they name, while
// kIgnoredIn6 hides it in SWF 6 alone: the rows for 5 and 7 both still see it. A hidden property
// reads as undefined but is still there for enumeration and hasOwnProperty.
TEST(Surface, VersionBitsHideFromLookupsOnly) {
  struct Case {
    int version, flag;
    bool visible;
  } cases[] = {
      {5, kVersion6, false}, {6, kVersion6, true},  {6, kIgnoredIn6, false}, {7, kIgnoredIn6, true},
      {5, kIgnoredIn6, true}, {6, kVersion7, false}, {7, kVersion7, true},   {7, kVersion8, false},
      {8, kVersion8, true},  {8, kVersion9, false}, {9, kVersion9, true},
  };
  for (const Case& c : cases) {
    Surface s(c.version);
    Object* o = s.vm.newObject();
    s.vm.set(Value(o), "p", Value(1));
    s.setFlags(o, "p", c.flag);
    SCOPED_TRACE(testing::Message() << "SWF " << c.version << " flag " << c.flag);
    EXPECT_EQ(!s.vm.get(Value(o), "p").isUndefined(), c.visible);
    EXPECT_EQ(s.vm.enumerate(o), std::vector<std::string>{"p"}) << "for-in still lists it";
    // The version test lets SWF 5 pass whatever the call gives, so the hasOwnProperty result
    // counts only from SWF 6 on.
    EXPECT_TRUE(s.vm.toBoolean(s.call(Value(o), "hasOwnProperty", {Value("p")})) || c.version < 6);
  }
}

TEST(Surface, WritingAHiddenPropertyShowsIt) {
  Surface s7(7);
  Object* o = s7.vm.newObject();
  s7.vm.set(Value(o), "p", Value(1));
  // Three bits at once: the SWF 8 bit hides p from this SWF 7 movie, and the other two show which
  // protections a write gets past. The write of 2 succeeds and p becomes visible, yet the delete
  // below is still refused.
  s7.setFlags(o, "p", kVersion8 | kReadOnly | kDontDelete);
  s7.vm.set(Value(o), "p", Value(2));
  EXPECT_EQ(s7.vm.toNumber(s7.vm.get(Value(o), "p")), 2) << "written despite read-only, and seen";
  EXPECT_FALSE(s7.vm.remove(o, "p")) << "it stays undeletable";
  // SWF 6 writes through to a property hidden by the SWF 7 bit, which stays hidden.
  Surface s6(6);
  Object* q = s6.vm.newObject();
  s6.vm.set(Value(q), "p", Value(1));
  s6.setFlags(q, "p", kVersion7);
  s6.vm.set(Value(q), "p", Value(2));
  EXPECT_TRUE(s6.vm.get(Value(q), "p").isUndefined());
  // Nothing to set, kVersion7 to clear. With the bit gone the read gives 2 and not 1, which proves
  // that the earlier write reached the hidden property itself.
  Value clear[] = {Value(q), Value("p"), Value(0), Value(kVersion7)};
  s6.vm.call(s6.global("ASSetPropFlags"), Value(), clear);
  EXPECT_EQ(s6.vm.toNumber(s6.vm.get(Value(q), "p")), 2);
}

// Both flags name versions newer than this SWF 6 movie, yet they differ: with the SWF 7 bit on
// __proto__ the lookup of "inherited" stops at the object, while with the SWF 8 bit it still
// reaches base.
TEST(Surface, HiddenProtoLinkCutsInheritanceBySwf6Rule) {
  for (auto [flag, inherits] : {std::pair{int(kVersion7), false}, std::pair{int(kVersion8), true}}) {
    Surface s(6);
    Object* base = s.vm.newObject();
    s.vm.set(Value(base), "inherited", Value(1));
    Object* o = s.vm.newObject(base);
    s.setFlags(o, "__proto__", flag);
    EXPECT_EQ(!s.vm.get(Value(o), "inherited").isUndefined(), inherits) << flag;
  }
}

// From Flash 7 a deleted __proto__, or one made an accessor, still links for
// lookups, not for instanceof; before 7 deleting it cuts the link.
TEST(Surface, ProtoLinkOutlivesItsProperty) {
  for (int version : {6, 7}) {
    for (bool accessor : {false, true}) {
      // Leaves three combinations: deleted in 6, deleted in 7 and accessor in 7.
      if (accessor && version < 7) continue;
      Surface s(version);
      Value ctor = s.global("Object");
      Value o = s.construct(ctor, {});
      s.vm.set(s.vm.get(ctor, "prototype"), "inherited", Value(1));
      if (accessor) {
        // The Object function merely serves as a getter here, and the null setter means there is
        // none. What matters is that __proto__ stops being a plain property.
        s.call(o, "addProperty", {Value("__proto__"), s.global("Object"), Value::null()});
      } else {
        s.setFlags(o.object(), "__proto__", 0);
        // The don't-delete bit has to go first, because remove refuses a property that carries it
        // and the link would then survive for the wrong reason.
        Value clear[] = {o, Value("__proto__"), Value(0), Value(kDontDelete)};
        s.vm.call(s.global("ASSetPropFlags"), Value(), clear);
        s.vm.remove(o.object(), "__proto__");
      }
      SCOPED_TRACE(testing::Message() << "SWF " << version << (accessor ? " accessor" : " deleted"));
      // SWF 6 must find nothing, and SWF 7 must still find the 1 stored on Object.prototype. The
      // instanceof check below fails in all three combinations.
      EXPECT_EQ(s.vm.get(o, "inherited").isUndefined(), version < 7);
      EXPECT_FALSE(s.vm.instanceOf(o, ctor.object()));
    }
  }
}

TEST(Surface, GeometryArithmetic) {
  Surface s(8);
  Value point = s.path({"flash", "geom", "Point"});
  Value matrixClass = s.path({"flash", "geom", "Matrix"});
  Value p = s.construct(point, {Value(3), Value(4)});
  EXPECT_EQ(s.vm.toString(p), "(x=3, y=4)");
  // The length is derived from the coordinates: the root of 3*3 + 4*4 is 5.
  EXPECT_EQ(s.vm.toNumber(s.vm.get(p, "length")), 5);
  Value q = s.construct(point, {Value(1), Value(0)});
  EXPECT_EQ(s.vm.toString(s.call(p, "subtract", {q})), "(x=2, y=4)");
  // Halfway between (3, 4) and (1, 0) is (2, 2). At 0.5 both points weigh the same, so this does
  // not pin which of them a factor of 1 selects.
  Value mid = s.call(point, "interpolate", {p, q, Value(0.5)});
  EXPECT_EQ(s.vm.toString(mid), "(x=2, y=2)");
  // (2 0 10 / 0 4 20), inverted, takes its own image of p back to p.
  Value m = s.construct(matrixClass, {Value(2), Value(0), Value(0), Value(4), Value(10), Value(20)});
  // x = 2*3 + 10 = 16 and y = 4*4 + 20 = 36.
  Value image = s.call(m, "transformPoint", {p});
  EXPECT_EQ(s.vm.toString(image), "(x=16, y=36)");
  // Inverts m in place, leaving scales 0.5 and 0.25 and offsets -5 and -5: 16*0.5 - 5 = 3 and
  // 36*0.25 - 5 = 4. The delta transform after it leaves the offsets out, so (3, 4) gives (1.5,
  // 1).
  s.call(m, "invert");
  EXPECT_EQ(s.vm.toString(s.call(m, "transformPoint", {image})), "(x=3, y=4)");
  EXPECT_EQ(s.vm.toString(s.call(m, "deltaTransformPoint", {p})), "(x=1.5, y=1)");
}

TEST(Surface, ColorTransformAndFiltersConvertWhatTheyAreGiven) {
  Surface s(8);
  Value ct = s.construct(s.path({"flash", "geom", "ColorTransform"}), {});
  // Writing rgb spreads the colour over the offsets, green getting the middle byte 0x34, and
  // zeroes the colour multiplier so that the old colour no longer counts.
  s.vm.set(ct, "rgb", Value(0x123456));
  EXPECT_EQ(s.vm.toNumber(s.vm.get(ct, "greenOffset")), 0x34);
  EXPECT_EQ(s.vm.toNumber(s.vm.get(ct, "redMultiplier")), 0);
  s.vm.set(ct, "blueOffset", Value("7"));
  EXPECT_TRUE(s.vm.get(ct, "blueOffset").isNumber());
  // Each argument is forced into its property's range: -1 rises to 0, 1e9 drops to 255 and a
  // quality of 20.7 drops to 15.
  Value blur = s.construct(s.path({"flash", "filters", "BlurFilter"}), {Value(-1), Value(1e9), Value(20.7)});
  EXPECT_EQ(s.vm.toString(s.vm.get(blur, "blurX")), "0");
  EXPECT_EQ(s.vm.toString(s.vm.get(blur, "blurY")), "255");
  EXPECT_EQ(s.vm.toString(s.vm.get(blur, "quality")), "15");
  Value copy = s.call(blur, "clone");
  s.vm.set(blur, "blurY", Value(3));
  EXPECT_EQ(s.vm.toString(s.vm.get(copy, "blurY")), "255") << "a clone has settings of its own";
  // SWF 7 movies get the classes without the accessors.
  Surface old(7);
  Value oldBlur = old.construct(old.path({"flash", "filters", "BlurFilter"}), {});
  EXPECT_TRUE(old.vm.get(oldBlur, "blurX").isUndefined());
}

// A digit in front of a name in the list is not part of the name but the SWF version it needs. In
// SWF 7 "8eight" therefore makes a property "eight" that reads as undefined, though enumeration
// still counts it among the three.
TEST(Surface, AsSetNativeNamesCarryTheirVersion) {
  Surface s(7);
  Object* o = s.vm.newObject();
  Value args[] = {Value(o), Value(103), Value("plain,7seven,8eight")};
  s.vm.call(s.global("ASSetNative"), Value(), args);
  EXPECT_EQ(s.vm.typeOf(s.vm.get(Value(o), "plain")), "function");
  EXPECT_EQ(s.vm.typeOf(s.vm.get(Value(o), "seven")), "function");
  EXPECT_TRUE(s.vm.get(Value(o), "eight").isUndefined());
  EXPECT_EQ(s.vm.enumerate(o).size(), 3u);
}

// Parsing stops at the first error and keeps the nodes finished or opened before it.
// "<a><b></a><c/>" keeps a and b but never reaches c, while a tag broken inside itself, as in "<a
// A/>", adds no node at all and writes as empty text.
TEST(Surface, XmlParsesWithThePlayersStatusCodes) {
  // The written form is normalised and need not match the source: attributes get double quotes, a
  // lone & becomes &amp;, CDATA turns into escaped text, and an XML declaration comes out first
  // even when it followed an element.
  struct Case {
    const char* source;
    const char* written;
    int status;
  } cases[] = {
      {"<a><b/></a>", "<a><b /></a>", 0},
      {"<a A='&amp;'>t &lt; u &</a>", "<a A=\"&amp;\">t &lt; u &amp;</a>", 0},
      {"<a><![CDATA[x</a>]]></a>", "<a>x&lt;/a&gt;</a>", 0},
      {"<a><![CDATA[x</a>", "<a />", -2},
      {"<a/><?xml A ?><b/>", "<?xml A ?><a /><b />", 0},
      {"<a/><!-- b", "<a />", -5},
      {"<a A/><b/>", "", -6},
      {"<a A='x></a>", "", -8},
      {"<a><b></a><c/>", "<a><b /></a>", -9},
      {"<a></b><c/></a>", "<a />", -10},
  };
  for (const Case& c : cases) {
    Surface s(8);
    Value doc = s.construct(s.global("XML"), {Value(c.source)});
    EXPECT_EQ(s.vm.toString(doc), c.written) << c.source;
    EXPECT_EQ(s.vm.toNumber(s.vm.get(doc, "status")), c.status) << c.source;
  }
}

// The source is 200000 bytes of siblings under one parent, so any step that walks the earlier
// siblings for each new node shows up as a very slow run.
TEST(Surface, XmlParsesManySiblingsInLinearTime) {
  Surface s(8);
  std::string many;
  for (int i = 0; i < 50000; ++i) many += "<a/>";
  Value doc = s.construct(s.global("XML"), {Value(many)});
  EXPECT_EQ(s.vm.toNumber(s.vm.get(s.vm.get(doc, "childNodes"), "length")), 50000);
  EXPECT_EQ(s.vm.status(), Status::Normal);
}

TEST(Surface, XmlNodesMoveBetweenParents) {
  Surface s(8);
  Value doc = s.construct(s.global("XML"), {Value("<a><b/><c/></a>")});
  Value a = s.vm.get(doc, "firstChild");
  Value b = s.vm.get(a, "firstChild");
  Value c = s.vm.get(a, "lastChild");
  // c already sits behind b in the same parent, so the insert has to unlink it first; otherwise it
  // would be listed twice.
  s.call(a, "insertBefore", {c, b});
  EXPECT_EQ(s.vm.toString(doc), "<a><c /><b /></a>");
  s.call(doc, "appendChild", {b});
  EXPECT_EQ(s.vm.toString(doc), "<a><c /></a><b />");
  // Compares object identity: the parent must be the document itself and not an equal-looking
  // node.
  EXPECT_TRUE(s.vm.get(b, "parentNode").object() == doc.object());
  s.call(a, "appendChild", {a});  // a node never contains itself
  EXPECT_EQ(s.vm.toString(doc), "<a><c /></a><b />");
  // The deep copy is taken before c is removed, so the copy still having c afterwards shows that
  // it owns its children.
  Value copy = s.call(a, "cloneNode", {Value(true)});
  s.call(c, "removeNode");
  EXPECT_EQ(s.vm.toString(copy), "<a><c /></a>");
  EXPECT_EQ(s.vm.toString(doc), "<a /><b />");
}

// A native getter and setter that count their calls in the object's "log".
Value countGet(Vm& vm, CallInfo& call) {
  vm.set(call.thisValue, "gets", Value(vm.toNumber(vm.get(call.thisValue, "gets")) + 1));
  return Value(42);
}
// thisValue is the object the write was made on and not the prototype that holds the accessor, so
// the count lands on that object. The "sets" count has to start as a number, since undefined plus
// 1 is NaN in SWF 7.
Value countSet(Vm& vm, CallInfo& call) {
  vm.set(call.thisValue, "sets", Value(vm.toNumber(vm.get(call.thisValue, "sets")) + 1));
  return Value();
}

TEST(Surface, GetterSettersTakeWritesFromBelowPlainPrototypeProperties) {
  Surface s(7);
  Value getter(s.vm.newNative(countGet)), setter(s.vm.newNative(countSet));
  Object* top = s.vm.newObject();
  Object* middle = s.vm.newObject(top);
  Object* o = s.vm.newObject(middle);
  s.vm.set(Value(o), "sets", Value(0));
  s.vm.set(Value(middle), "x", Value(10));
  EXPECT_TRUE(s.vm.toBoolean(s.call(Value(top), "addProperty", {Value("x"), getter, setter})));
  EXPECT_FALSE(s.vm.toBoolean(s.call(Value(top), "addProperty", {Value("y"), getter, Value()})))
      << "an undefined setter is refused; only null means none";
  s.vm.set(Value(o), "x", Value(15));
  EXPECT_EQ(s.vm.toNumber(s.vm.get(Value(o), "sets")), 1);
  EXPECT_EQ(s.vm.toNumber(s.vm.get(Value(o), "x")), 10) << "no own x was made";
  s.setFlags(top, "x", kReadOnly);
  s.vm.set(Value(o), "x", Value(16));
  EXPECT_EQ(s.vm.toNumber(s.vm.get(Value(o), "sets")), 1) << "a read-only getter-setter swallows writes";
}

// A watcher that stores one more than it is given, and removes the property first.
Value plusOne(Vm& vm, CallInfo& call) {
  // The arguments are the name, the old value, the new value and the data given to watch. Removing
  // the property during the call must not stop the returned value from being stored.
  vm.remove(call.thisObject(), vm.toString(call.arg(0)));
  return Value(vm.toNumber(call.arg(2)) + vm.toNumber(call.arg(3)));
}

TEST(Surface, WatchersDecideWhatIsStored) {
  Surface s(7);
  Object* o = s.vm.newObject();
  Value watcher(s.vm.newNative(plusOne));
  // The watch is placed before x exists. With data 1, a write of 42 stores 43.
  EXPECT_TRUE(s.vm.toBoolean(s.call(Value(o), "watch", {Value("x"), watcher, Value(1)})));
  EXPECT_FALSE(s.vm.toBoolean(s.call(Value(o), "watch", {Value("y"), Value(3)}))) << "no function, no watch";
  s.vm.set(Value(o), "x", Value(42));
  EXPECT_EQ(s.vm.toNumber(s.vm.get(Value(o), "x")), 43);
  s.vm.remove(o, "x");
  s.vm.set(Value(o), "x", Value(10));
  EXPECT_EQ(s.vm.toNumber(s.vm.get(Value(o), "x")), 11) << "the watch outlives the property";
  EXPECT_TRUE(s.vm.toBoolean(s.call(Value(o), "unwatch", {Value("x")})));
  s.vm.set(Value(o), "x", Value(5));
  EXPECT_EQ(s.vm.toNumber(s.vm.get(Value(o), "x")), 5);
}

}  // namespace
}  // namespace engine::script::test
