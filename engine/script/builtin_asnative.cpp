// The player's own plumbing that movies can reach: native functions by number
// (ASnative, ASconstructor, ASSetNative) and a few debugging globals.
#include <string>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

Value nothing(Vm&, CallInfo&) { return Value(); }

std::uint32_t nativeKey(Vm& vm, const Value& a, const Value& b) {
  return (toUint32(vm.toNumber(a)) & 0xFFFF) << 16 | (toUint32(vm.toNumber(b)) & 0xFFFF);
}

// A function for native number (a, b): the one registered for it, or one that does nothing.
Object* nativeFunction(Vm& vm, std::uint32_t key, bool withPrototype) {
  auto it = vm.asNatives.find(key);
  NativeFunction fn = it == vm.asNatives.end() ? nothing : it->second;
  return vm.newNative(fn, withPrototype ? vm.newObject() : nullptr);
}

Value asNative(Vm& vm, CallInfo& call) {
  if (call.args.size() < 2) return Value();
  return Value(nativeFunction(vm, nativeKey(vm, call.arg(0), call.arg(1)), false));
}

Value asConstructor(Vm& vm, CallInfo& call) {
  if (call.args.size() < 2) return Value();
  return Value(nativeFunction(vm, nativeKey(vm, call.arg(0), call.arg(1)), true));
}

// ASSetNative(object, a, "name,name,...", first): native (a, first + i) as
// the i-th name; a leading digit 6 to 9 is the version the name needs.
Value asSetNative(Vm& vm, CallInfo& call) {
  Object* o = call.arg(0).object();
  if (!o || call.args.size() < 3) return Value();
  std::uint32_t a = toUint32(vm.toNumber(call.arg(1))) & 0xFFFF;
  std::uint32_t b = toUint32(numberArg(vm, call, 3, 0));
  std::string names = vm.toString(call.arg(2));
  std::size_t from = 0;
  while (from <= names.size() && !vm.failed()) {
    std::size_t comma = names.find(',', from);
    if (comma == std::string::npos) comma = names.size();
    std::string name = names.substr(from, comma - from);
    std::uint16_t flags = 0;
    if (name.size() > 1 && name[0] >= '6' && name[0] <= '9') {
      const std::uint16_t byVersion[] = {kVersion6, kVersion7, kVersion8, kVersion9};
      flags = byVersion[name[0] - '6'];
      name.erase(0, 1);
    }
    if (!name.empty()) vm.define(o, name, Value(nativeFunction(vm, a << 16 | (b & 0xFFFF), false)), flags);
    ++b;
    from = comma + 1;
  }
  return Value();
}

// Native 2,0: whether the function calling it runs as a constructor.
Value asNew(Vm& vm, CallInfo&) { return Value(vm.constructing()); }

Value traceFn(Vm& vm, CallInfo& call) {
  const Value& v = call.arg(0);
  vm.host().trace(v.isUndefined() ? "undefined" : vm.toString(v));
  return Value();
}

// Functions the player makes without a prototype chain of their own.
void defineBare(Vm& vm, std::string_view name, NativeFunction fn) {
  Object* f = vm.newObject(nullptr);
  f->kind = ObjectKind::Function;
  f->native = fn;
  vm.define(vm.global(), name, Value(f), kDontEnum | kDontDelete);
}

}  // namespace

void installAsNative(Vm& vm) {
  Object* g = vm.global();
  vm.asNatives[2u << 16 | 0] = asNew;
  defineBare(vm, "ASnative", asNative);
  defineBare(vm, "ASconstructor", asConstructor);
  defineBare(vm, "enableDebugConsole", nothing);
  vm.defineNative(g, "ASSetNative", asSetNative);
  vm.defineNative(g, "ASSetNativeAccessor", nothing);
  vm.defineNative(g, "showRedrawRegions", nothing);
  vm.defineNative(g, "trace", traceFn);
  defineMethodWithPrototype(vm, g, "AsSetupError", nothing);
}

}  // namespace engine::script
