/*
 * Gives scripts the Error class: the prototype carries a default name and message, the constructor
 * sets a message on the object when one is given, and toString returns whichever message the
 * property lookup finds, so new Error() reads "Error".
 */
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

Value errorConstructor(Vm& vm, CallInfo& call) {
  Object* o = call.construct ? call.thisObject() : vm.newObject(vm.protos().error);
  if (!call.arg(0).isUndefined()) vm.set(Value(o), "message", call.arg(0));
  return Value(o);
}

Value errorToString(Vm& vm, CallInfo& call) { return Value(vm.toString(vm.get(call.thisValue, "message"))); }

}  // namespace

void installError(Vm& vm) {
  Object* proto = vm.newObject();
  vm.protos().error = proto;
  defineClass(vm, "Error", errorConstructor, proto);
  vm.define(proto, "name", Value("Error"));
  vm.define(proto, "message", Value("Error"));
  defineMethodWithPrototype(vm, proto, "toString", errorToString, 0);
}

}  // namespace engine::script
