#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// Sound playback belongs to the player's mixer; until it is wired here a
// Sound keeps its volume and pan (in slots, out of the scripts' sight) so
// scripts read back what they set.
enum SoundSlot : std::size_t { kVolume, kPan };

Value soundConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  const Value initial[] = {Value(100), Value(0)};
  makeNativeInstance(self, kSoundClass, initial);
  return Value(self);
}

Value ignore(Vm&, CallInfo&) { return Value(); }

Value getSlot(CallInfo& call, std::size_t slot) {
  Object* o = nativeInstance(call, kSoundClass);
  return o ? o->slots[slot] : Value();
}

Value setSlot(Vm& vm, CallInfo& call, std::size_t slot) {
  if (Object* o = nativeInstance(call, kSoundClass)) o->slots[slot] = Value(vm.toNumber(call.arg(0)));
  return Value();
}

Value getVolume(Vm&, CallInfo& call) { return getSlot(call, kVolume); }
Value getPan(Vm&, CallInfo& call) { return getSlot(call, kPan); }
Value setVolume(Vm& vm, CallInfo& call) { return setSlot(vm, call, kVolume); }
Value setPan(Vm& vm, CallInfo& call) { return setSlot(vm, call, kPan); }

}  // namespace

void installSound(Vm& vm) {
  Object* proto = vm.newObject();
  defineClass(vm, "Sound", soundConstructor, proto);
  for (const char* name : {"attachSound", "start", "stop", "loadSound", "getBytesLoaded", "getBytesTotal",
                           "getDuration", "setDuration", "getPosition", "setPosition", "getTransform",
                           "setTransform"})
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
