#include <cmath>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// A Sound keeps the path of its target and its attached sound's linkage
// name in slots, out of the scripts' sight. Its target is looked up by that
// path each time: a Sound made before its clip, or for a clip later
// replaced by another of the same name, speaks for whatever clip is there,
// and for none once the clip is renamed or removed. Levels belong to the
// target (every Sound of one clip shares them); the player keeps them.
// A Sound that loaded a sound of its own keeps that sound's levels itself,
// and answers for them even once its target is gone.
enum SoundSlot : std::size_t { kTarget, kLinkage, kOwn, kVolume, kLl, kLr, kRl, kRr };

Value soundConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  // No target (or undefined): the whole movie, whose levels are not the root
  // clip's. Anything but a clip is taken as a path.
  Value target;
  if (Object* clip = vm.resolveClip(call.arg(0).object()); clip && clip->kind == ObjectKind::Clip)
    target = Value(vm.targetPath(clip->clip, false));
  else if (!call.arg(0).isUndefined())
    target = Value(vm.toString(call.arg(0)));
  const Value initial[] = {target, Value(), Value(), Value(), Value(), Value(), Value(), Value()};
  makeNativeInstance(self, kSoundClass, initial);
  return Value(self);
}

// The clip a Sound speaks for now (kNoClip: the whole movie); false when
// its target is not there.
bool ownerOf(Vm& vm, Object* sound, ClipId& owner) {
  owner = kNoClip;
  const Value& target = sound->slots[kTarget];
  if (target.isUndefined()) return true;
  Object* clip = clipAtPath(vm, target.string());
  if (!clip || !vm.host().exists(clip->clip)) return false;
  owner = clip->clip;
  return true;
}

// The Sound called and its target's clip, if both are there (or it has
// levels of its own).
Object* soundOf(Vm& vm, CallInfo& call, ClipId& owner) {
  Object* o = nativeInstance(call, kSoundClass);
  if (!o) return nullptr;
  bool found = ownerOf(vm, o, owner);
  return found || o->slots[kOwn].isBoolean() ? o : nullptr;
}

SoundLevels levelsOf(Vm& vm, CallInfo& call, ClipId owner) {
  Object* o = nativeInstance(call, kSoundClass);
  if (!o || !o->slots[kOwn].isBoolean()) return vm.host().soundLevels(owner);
  auto n = [&](std::size_t slot) { return vm.toNumber(o->slots[slot]); };
  return {n(kVolume), n(kLl), n(kLr), n(kRl), n(kRr)};
}

void storeLevels(Vm& vm, CallInfo& call, ClipId owner, const SoundLevels& l) {
  Object* o = nativeInstance(call, kSoundClass);
  if (!o || !o->slots[kOwn].isBoolean()) {
    vm.host().setSoundLevels(owner, l);
    return;
  }
  o->slots[kVolume] = Value(l.volume);
  o->slots[kLl] = Value(l.ll);
  o->slots[kLr] = Value(l.lr);
  o->slots[kRl] = Value(l.rl);
  o->slots[kRr] = Value(l.rr);
}

// loadSound(url, streaming): nothing is fetched, but the Sound now has a
// sound of its own, heard at full levels. Version 5 movies cannot load.
Value loadSound(Vm& vm, CallInfo& call) {
  if (vm.version() < 6) return Value();
  ClipId owner;
  Object* o = soundOf(vm, call, owner);
  if (!o) return Value();
  o->slots[kOwn] = Value(true);
  storeLevels(vm, call, owner, SoundLevels{});
  return Value();
}

std::int32_t level(Vm& vm, const Value& v) { return toInt32(vm.toNumber(v)); }

Value getVolume(Vm& vm, CallInfo& call) {
  ClipId owner;
  return soundOf(vm, call, owner) ? Value(levelsOf(vm, call, owner).volume) : Value();
}

// The pan the levels amount to: how far the left channel is turned down,
// or, with it full, how far the right one is.
Value getPan(Vm& vm, CallInfo& call) {
  ClipId owner;
  if (!soundOf(vm, call, owner)) return Value();
  SoundLevels l = levelsOf(vm, call, owner);
  return Value(l.ll == 100 ? std::fabs(l.rr) - 100 : 100 - std::fabs(l.ll));
}

Value setVolume(Vm& vm, CallInfo& call) {
  ClipId owner;
  if (!soundOf(vm, call, owner)) return Value();
  SoundLevels l = levelsOf(vm, call, owner);
  l.volume = level(vm, call.arg(0));
  storeLevels(vm, call, owner, l);
  return Value();
}

// A pan turns one channel down and sends nothing across.
Value setPan(Vm& vm, CallInfo& call) {
  ClipId owner;
  if (!soundOf(vm, call, owner)) return Value();
  SoundLevels l = levelsOf(vm, call, owner);
  double pan = level(vm, call.arg(0));
  l.ll = pan > 0 ? 100 - pan : 100;
  l.rr = pan < 0 ? 100 + pan : 100;
  l.lr = l.rl = 0;
  storeLevels(vm, call, owner, l);
  return Value();
}

Value getTransform(Vm& vm, CallInfo& call) {
  ClipId owner;
  if (!soundOf(vm, call, owner)) return Value();
  SoundLevels l = levelsOf(vm, call, owner);
  Object* t = vm.newObject();
  vm.set(Value(t), "ll", Value(l.ll));
  vm.set(Value(t), "lr", Value(l.lr));
  vm.set(Value(t), "rl", Value(l.rl));
  vm.set(Value(t), "rr", Value(l.rr));
  return Value(t);
}

// setTransform({ll, lr, rl, rr}): the properties it has, as integers.
Value setTransform(Vm& vm, CallInfo& call) {
  ClipId owner;
  Object* t = call.arg(0).object();
  if (!t || !soundOf(vm, call, owner)) return Value();
  SoundLevels l = levelsOf(vm, call, owner);
  for (auto [name, field] : {std::pair{"ll", &l.ll}, {"lr", &l.lr}, {"rl", &l.rl}, {"rr", &l.rr}})
    if (vm.has(t, name)) *field = level(vm, vm.get(Value(t), name));
  storeLevels(vm, call, owner, l);
  return Value();
}

Value attachSound(Vm& vm, CallInfo& call) {
  if (Object* o = nativeInstance(call, kSoundClass)) o->slots[kLinkage] = Value(vm.toString(call.arg(0)));
  return Value();
}

// start(secondOffset, loops): both optional.
Value start(Vm& vm, CallInfo& call) {
  Object* o = nativeInstance(call, kSoundClass);
  ClipId owner;
  if (!o || !o->slots[kLinkage].isString() || !ownerOf(vm, o, owner)) return Value();
  double offset = numberArg(vm, call, 0, 0), loops = numberArg(vm, call, 1, 1);
  vm.host().startSound(owner, o->slots[kLinkage].string(), offset > 0 ? offset : 0,
                       loops >= 1 && loops < 65536 ? static_cast<int>(loops) : 1);
  return Value();
}

// stop(linkage): that sound only; stop(): every sound of the owner.
Value stop(Vm& vm, CallInfo& call) {
  ClipId owner;
  if (!soundOf(vm, call, owner)) return Value();
  std::string name = call.arg(0).isUndefined() ? std::string() : vm.toString(call.arg(0));
  vm.host().stopSound(owner, name);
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
  vm.defineNative(proto, "loadSound", loadSound);
  for (const char* name : {"getBytesLoaded", "getBytesTotal", "getDuration", "setDuration", "getPosition",
                           "setPosition"})
    vm.defineNative(proto, name, ignore);
  vm.defineNative(proto, "getTransform", getTransform);
  vm.defineNative(proto, "setTransform", setTransform);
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
