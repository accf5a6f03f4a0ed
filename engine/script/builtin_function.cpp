#include "engine/script/builtins.h"

namespace engine::script {
namespace {

Value functionConstructor(Vm& vm, CallInfo& call) { return call.construct ? call.thisValue : Value(vm.newObject()); }

// The this of call and apply is always an object: primitives are wrapped,
// undefined and null give a bare object.
Value thisFor(Vm& vm, const Value& v) {
  if (v.isNullish()) return Value(vm.newObject(nullptr));
  return Value(vm.toObject(v));
}

Value functionCall(Vm& vm, CallInfo& call) {
  std::span<const Value> rest = call.args.empty() ? call.args : call.args.subspan(1);
  return vm.call(call.thisValue, thisFor(vm, call.arg(0)), rest);
}

Value functionApply(Vm& vm, CallInfo& call) {
  std::vector<Value> args = elementsOf(vm, call.arg(1).object());
  return vm.call(call.thisValue, thisFor(vm, call.arg(0)), args);
}

}  // namespace

void installFunction(Vm& vm) {
  Object* proto = vm.protos().function;
  Object* ctor = defineClass(vm, "Function", functionConstructor, proto);
  vm.define(ctor, "constructor", Value(ctor), kDontEnum | kDontDelete);
  // Flash 5 movies do not see the Function class.
  vm.global()->props.find("Function", true)->flags |= kVersion6;
  vm.defineNative(proto, "call", functionCall, kDontEnum | kDontDelete | kVersion6);
  vm.defineNative(proto, "apply", functionApply, kDontEnum | kDontDelete | kVersion6);
}

}  // namespace engine::script
