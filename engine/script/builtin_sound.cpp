#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// A Sound keeps its target clip, its attached sound and its volume and pan
// in hidden properties; the player does the playing.
ClipId ownerOf(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  Object* clip = self ? vm.get(Value(self), "__target").object() : nullptr;
  return clip && clip->kind == ObjectKind::Clip && vm.host().exists(clip->clip) ? clip->clip : kNoClip;
}

Value soundConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  Object* clip = call.arg(0).object();
  if (call.arg(0).isString()) clip = clipAtPath(vm, call.arg(0).string());
  if (clip && clip->kind == ObjectKind::Clip) vm.define(self, "__target", Value(clip), kDontEnum);
  vm.define(self, "__volume", Value(100), kDontEnum);
  vm.define(self, "__pan", Value(0), kDontEnum);
  return Value(self);
}

Value getVolume(Vm& vm, CallInfo& call) { return vm.get(call.thisValue, "__volume"); }
Value getPan(Vm& vm, CallInfo& call) { return vm.get(call.thisValue, "__pan"); }

Value setLevel(Vm& vm, CallInfo& call, const char* which) {
  Object* o = call.thisObject();
  if (!o) return Value();
  vm.define(o, which, Value(vm.toNumber(call.arg(0))), kDontEnum);
  vm.host().setSoundTransform(ownerOf(vm, call), vm.toNumber(vm.get(Value(o), "__volume")),
                              vm.toNumber(vm.get(Value(o), "__pan")));
  return Value();
}
Value setVolume(Vm& vm, CallInfo& call) { return setLevel(vm, call, "__volume"); }
Value setPan(Vm& vm, CallInfo& call) { return setLevel(vm, call, "__pan"); }

Value attachSound(Vm& vm, CallInfo& call) {
  if (Object* o = call.thisObject()) vm.define(o, "__linkage", Value(vm.toString(call.arg(0))), kDontEnum);
  return Value();
}

// start(secondOffset, loops): both optional.
Value start(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  if (!o) return Value();
  Value linkage = vm.get(Value(o), "__linkage");
  if (!linkage.isString()) return Value();
  double offset = numberArg(vm, call, 0, 0), loops = numberArg(vm, call, 1, 1);
  vm.host().startSound(ownerOf(vm, call), linkage.string(), offset > 0 ? offset : 0,
                       loops >= 1 && loops < 65536 ? static_cast<int>(loops) : 1);
  return Value();
}

// stop(linkage): that sound only; stop(): every sound of the owner.
Value stop(Vm& vm, CallInfo& call) {
  std::string name = call.arg(0).isUndefined() ? std::string() : std::string(vm.toString(call.arg(0)));
  vm.host().stopSound(ownerOf(vm, call), name);
  return Value();
}

Value ignore(Vm&, CallInfo&) { return Value(); }

}  // namespace

void installSound(Vm& vm) {
  Object* proto = vm.newObject();
  defineClass(vm, "Sound", soundConstructor, proto);
  vm.defineNative(proto, "attachSound", attachSound);
  vm.defineNative(proto, "start", start);
  vm.defineNative(proto, "stop", stop);
  vm.defineNative(proto, "loadSound", ignore);  // no network
  vm.defineNative(proto, "getVolume", getVolume);
  vm.defineNative(proto, "setVolume", setVolume);
  vm.defineNative(proto, "getPan", getPan);
  vm.defineNative(proto, "setPan", setPan);
}

}  // namespace engine::script
