/*
 * Tests the property storage and the object operations of the Vm directly from C++, without
 * bytecode. PropertyMap is used on its own first; the other tests create objects through a Vm on a
 * FakeHost and go through its get, set, define, remove and enumerate calls. Each test has its own
 * Vm, so no objects are shared.
 */
#include <gtest/gtest.h>

#include "engine/script/object.h"
#include "engine/script/tests/fake_host.h"
#include "engine/script/vm.h"

namespace engine::script {
namespace {

TEST(PropertyMap, KeepsOrderAndFindsByCaseAsAsked) {
  PropertyMap m;
  // Enough names that the map's index is used, not only the linear scan.
  for (int i = 0; i < 20; ++i) m.add("Name" + std::to_string(i)).value = Value(i);
  EXPECT_EQ(m.find("Name7", true)->value.number(), 7);
  EXPECT_EQ(m.find("name7", true), nullptr);
  EXPECT_EQ(m.find("NAME7", false)->value.number(), 7);
  EXPECT_TRUE(m.remove("name3", false));
  // Already removed under the other spelling just above, so there is nothing left to find.
  EXPECT_FALSE(m.remove("Name3", true));
  EXPECT_EQ(m.find("Name19", true)->value.number(), 19) << "found again after removal";
  EXPECT_EQ(m.all().size(), 19u);
  // With Name3 gone, the entries behind it move up by one and Name4 takes index 3.
  EXPECT_EQ(m.all()[3].name, "Name4") << "insertion order survives removal";
}

TEST(Objects, PrototypeChainAndShadowing) {
  test::FakeHost host;
  Vm vm(host, 7);
  Object* base = vm.newObject();
  vm.set(Value(base), "shared", Value("base"));
  vm.set(Value(base), "only", Value("base only"));
  Object* derived = vm.newObject(base);
  vm.set(Value(derived), "shared", Value("own"));
  EXPECT_EQ(vm.get(Value(derived), "shared").string(), "own");
  EXPECT_EQ(vm.get(Value(derived), "only").string(), "base only");
  EXPECT_EQ(vm.get(Value(base), "shared").string(), "base") << "assignment never writes to the prototype";
  EXPECT_TRUE(vm.has(derived, "only"));
  EXPECT_FALSE(vm.hasOwn(derived, "only"));
  // Own names come before inherited ones, and "shared" is listed once although both objects have
  // it.
  EXPECT_EQ(vm.enumerate(derived), (std::vector<std::string>{"shared", "only"}));
}

TEST(Objects, PrototypeCyclesEndLookups) {
  test::FakeHost host;
  Vm vm(host, 7);
  Object* a = vm.newObject();
  Object* b = vm.newObject(a);
  // b already inherits from a, so this closes the loop a, b, a. A lookup for a missing name has to
  // give up instead of circling.
  vm.set(Value(a), "__proto__", Value(b));
  EXPECT_TRUE(vm.get(Value(a), "missing").isUndefined());
  EXPECT_FALSE(vm.has(b, "missing"));
  EXPECT_LE(vm.enumerate(a).size(), 1u);
}

TEST(Objects, ReadOnlyAndPermanentProperties) {
  test::FakeHost host;
  Vm vm(host, 7);
  Object* o = vm.newObject();
  vm.define(o, "fixed", Value(1), kReadOnly | kDontDelete);
  // Writing to a read-only property has no effect and needs no handling by the caller; the value
  // stays 1.
  vm.set(Value(o), "fixed", Value(2));
  EXPECT_EQ(vm.get(Value(o), "fixed").number(), 1);
  EXPECT_FALSE(vm.remove(o, "fixed"));
  vm.set(Value(o), "loose", Value(3));
  EXPECT_TRUE(vm.remove(o, "loose"));
  EXPECT_FALSE(vm.hasOwn(o, "loose"));
}

}  // namespace
}  // namespace engine::script
