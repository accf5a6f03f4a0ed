#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// Sound playback belongs to the player's mixer; until it is wired here a
// Sound keeps its volume and pan so scripts read back what they set.
Value soundConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  vm.define(self, "__volume", Value(100), kDontEnum);
  vm.define(self, "__pan", Value(0), kDontEnum);
  return Value(self);
}

Value ignore(Vm&, CallInfo&) { return Value(); }
Value getVolume(Vm& vm, CallInfo& call) { return vm.get(call.thisValue, "__volume"); }
Value getPan(Vm& vm, CallInfo& call) { return vm.get(call.thisValue, "__pan"); }

Value setVolume(Vm& vm, CallInfo& call) {
  if (Object* o = call.thisObject()) vm.define(o, "__volume", Value(vm.toNumber(call.arg(0))), kDontEnum);
  return Value();
}

Value setPan(Vm& vm, CallInfo& call) {
  if (Object* o = call.thisObject()) vm.define(o, "__pan", Value(vm.toNumber(call.arg(0))), kDontEnum);
  return Value();
}

}  // namespace

void installSound(Vm& vm) {
  Object* proto = vm.newObject();
  defineClass(vm, "Sound", soundConstructor, proto);
  for (const char* name : {"attachSound", "start", "stop", "loadSound"}) vm.defineNative(proto, name, ignore);
  vm.defineNative(proto, "getVolume", getVolume);
  vm.defineNative(proto, "setVolume", setVolume);
  vm.defineNative(proto, "getPan", getPan);
  vm.defineNative(proto, "setPan", setPan);
}

}  // namespace engine::script
