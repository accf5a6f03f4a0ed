#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// A Sound keeps its target clip, its attached sound's linkage name and its
// volume and pan in slots, out of the scripts' sight; the player plays.
enum SoundSlot : std::size_t { kVolume, kPan, kTarget, kLinkage };

Value soundConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  Object* clip = call.arg(0).isString() ? clipAtPath(vm, call.arg(0).string()) : call.arg(0).object();
  const Value initial[] = {Value(100), Value(0), clip && clip->kind == ObjectKind::Clip ? Value(clip) : Value(),
                           Value()};
  makeNativeInstance(self, kSoundClass, initial);
  return Value(self);
}

// The clip a Sound speaks for; kNoClip for the whole movie.
ClipId ownerOf(Vm& vm, Object* sound) {
  Object* clip = sound->slots[kTarget].object();
  return clip && clip->kind == ObjectKind::Clip && vm.host().exists(clip->clip) ? clip->clip : kNoClip;
}

Value getSlot(CallInfo& call, std::size_t slot) {
  Object* o = nativeInstance(call, kSoundClass);
  return o ? o->slots[slot] : Value();
}

Value setLevel(Vm& vm, CallInfo& call, std::size_t slot) {
  Object* o = nativeInstance(call, kSoundClass);
  if (!o) return Value();
  o->slots[slot] = Value(vm.toNumber(call.arg(0)));
  vm.host().setSoundTransform(ownerOf(vm, o), vm.toNumber(o->slots[kVolume]), vm.toNumber(o->slots[kPan]));
  return Value();
}

Value getVolume(Vm&, CallInfo& call) { return getSlot(call, kVolume); }
Value getPan(Vm&, CallInfo& call) { return getSlot(call, kPan); }
Value setVolume(Vm& vm, CallInfo& call) { return setLevel(vm, call, kVolume); }
Value setPan(Vm& vm, CallInfo& call) { return setLevel(vm, call, kPan); }

Value attachSound(Vm& vm, CallInfo& call) {
  if (Object* o = nativeInstance(call, kSoundClass)) o->slots[kLinkage] = Value(vm.toString(call.arg(0)));
  return Value();
}

// start(secondOffset, loops): both optional.
Value start(Vm& vm, CallInfo& call) {
  Object* o = nativeInstance(call, kSoundClass);
  if (!o || !o->slots[kLinkage].isString()) return Value();
  double offset = numberArg(vm, call, 0, 0), loops = numberArg(vm, call, 1, 1);
  vm.host().startSound(ownerOf(vm, o), o->slots[kLinkage].string(), offset > 0 ? offset : 0,
                       loops >= 1 && loops < 65536 ? static_cast<int>(loops) : 1);
  return Value();
}

// stop(linkage): that sound only; stop(): every sound of the owner.
Value stop(Vm& vm, CallInfo& call) {
  Object* o = nativeInstance(call, kSoundClass);
  if (!o) return Value();
  std::string name = call.arg(0).isUndefined() ? std::string() : vm.toString(call.arg(0));
  vm.host().stopSound(ownerOf(vm, o), name);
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
  // No network, and no position or duration kept yet.
  for (const char* name : {"loadSound", "getBytesLoaded", "getBytesTotal", "getDuration", "setDuration", "getPosition",
                           "setPosition", "getTransform", "setTransform"})
    vm.defineNative(proto, name, ignore);
  vm.defineNative(proto, "getVolume", getVolume);
  vm.defineNative(proto, "setVolume", setVolume);
  vm.defineNative(proto, "getPan", getPan);
  vm.defineNative(proto, "setPan", setPan);
  vm.defineNative(proto, "areSoundsInaccessible", ignore, kDontEnum | kDontDelete | kVersion9);
  Property& policy = proto->props.add("checkPolicyFile");
  policy.getter = vm.newNative(ignore);
  policy.setter = vm.newNative(ignore);
  addFlagsToAll(proto, kDontEnum | kDontDelete | kReadOnly);
}

}  // namespace engine::script
