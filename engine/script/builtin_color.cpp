/*
 * Lets scripts recolour a clip through a Color object that stores just the clip or its path. Each
 * method resolves that target afresh, so a path is looked up at the time of the call, and a target
 * that leads to no existing clip makes the call return undefined and change nothing. The setters
 * read the clip's current transform from the host, replace some of its fields and write the whole
 * back, which keeps the fields they leave alone.
 */
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// The clip a Color was made for: its target property, a clip or a path to one.
ClipId targetOf(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  Value target = self ? vm.get(Value(self), "target") : Value();
  Object* clip = target.isString() ? clipAtPath(vm, target.string()) : target.object();
  return clip && clip->kind == ObjectKind::Clip && vm.host().exists(clip->clip) ? clip->clip : kNoClip;
}

Value colorConstructor(Vm& vm, CallInfo& call) {
  // Called without new, it still hands back an object with a target, though a plain one without
  // Color's methods.
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  // The target is defined before the flags are added, as the flags are meant to cover it.
  vm.define(self, "target", call.arg(0));
  addFlagsToAll(self, kDontEnum | kDontDelete | kReadOnly);
  return Value(self);
}

Value setRGB(Vm& vm, CallInfo& call) {
  ClipId c = targetOf(vm, call);
  if (!c) return Value();
  // Bits above the low 24 are masked off below: 0xFF8040 gives 255, 128 and 64, and -1 wraps to
  // white.
  std::uint32_t rgb = toUint32(numberArg(vm, call, 0, 0));
  ColorTransformValues t = vm.host().colorTransform(c);
  t.ra = t.ga = t.ba = 0;
  t.rb = (rgb >> 16) & 0xFF;
  t.gb = (rgb >> 8) & 0xFF;
  t.bb = rgb & 0xFF;
  vm.host().setColorTransform(c, t);
  return Value();
}

Value getRGB(Vm& vm, CallInfo& call) {
  ClipId c = targetOf(vm, call);
  if (!c) return Value();
  ColorTransformValues t = vm.host().colorTransform(c);
  // The reverse of setRGB: 255, 128 and 64 make 16744512.
  return Value(static_cast<double>((toInt32(t.rb) << 16) | (toInt32(t.gb) << 8) | toInt32(t.bb)));
}

struct Field {
  const char* name;
  double ColorTransformValues::*member;
};
const Field kFields[] = {{"ra", &ColorTransformValues::ra}, {"rb", &ColorTransformValues::rb},
                         {"ga", &ColorTransformValues::ga}, {"gb", &ColorTransformValues::gb},
                         {"ba", &ColorTransformValues::ba}, {"bb", &ColorTransformValues::bb},
                         {"aa", &ColorTransformValues::aa}, {"ab", &ColorTransformValues::ab}};

Value setTransform(Vm& vm, CallInfo& call) {
  ClipId c = targetOf(vm, call);
  Object* from = call.arg(0).object();
  if (!c || !from) return Value();
  ColorTransformValues t = vm.host().colorTransform(c);
  // A field the script's object lacks keeps the clip's present value, so {ra: 50} changes one
  // number of eight.
  for (const Field& f : kFields)
    if (vm.has(from, f.name)) t.*f.member = vm.toNumber(vm.get(Value(from), f.name));
  vm.host().setColorTransform(c, t);
  return Value();
}

Value getTransform(Vm& vm, CallInfo& call) {
  ClipId c = targetOf(vm, call);
  if (!c) return Value();
  ColorTransformValues t = vm.host().colorTransform(c);
  Object* out = vm.newObject();
  for (const Field& f : kFields) vm.set(Value(out), f.name, Value(t.*f.member));
  return Value(out);
}

}  // namespace

void installColor(Vm& vm) {
  Object* proto = vm.newObject();
  defineClass(vm, "Color", colorConstructor, proto);
  vm.defineNative(proto, "setRGB", setRGB);
  vm.defineNative(proto, "getRGB", getRGB);
  vm.defineNative(proto, "setTransform", setTransform);
  vm.defineNative(proto, "getTransform", getTransform);
  addFlagsToAll(proto, kDontEnum | kDontDelete | kReadOnly);
}

}  // namespace engine::script
