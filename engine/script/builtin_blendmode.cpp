// MovieClip.blendMode: how a clip is laid over what is under it, by name
// ("normal", "multiply", ...) or by its number in the file (1 to 14).
// Reading gives the name; a name or number out of range changes nothing.
#include <array>
#include <cmath>

#include "engine/script/builtins.h"
#include "engine/script/host.h"

namespace engine::script {
namespace {

// By number: 0 is the default of a placement, read as "normal".
constexpr std::array<const char*, 15> kNames = {"normal",     "normal", "layer",  "multiply", "screen",
                                                "lighten",    "darken", "difference", "add",  "subtract",
                                                "invert",     "alpha",  "erase",  "overlay",  "hardlight"};

Value blendModeGet(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value();
  const std::uint8_t mode = vm.host().blendMode(c);
  return Value(kNames[mode < kNames.size() ? mode : 0]);
}

Value blendModeSet(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c || call.args.empty()) return Value();
  if (const std::uint8_t mode = blendModeOf(vm, call.args[0])) vm.host().setBlendMode(c, mode);
  return Value();
}

}  // namespace

std::uint8_t blendModeOf(Vm& vm, const Value& v) {
  if (v.isNumber()) {
    const double n = v.number();
    return n >= 1 && n < static_cast<double>(kNames.size()) && n == std::floor(n) ? static_cast<std::uint8_t>(n) : 0;
  }
  if (v.isUndefined() || v.isNull()) return 0;
  const std::string name = vm.toString(v);
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<std::uint8_t>(i);
  return 0;
}

void installBlendMode(Vm& vm) {
  Object* clipProto = vm.protos().movieClip;
  if (!clipProto) return;
  Property& p = clipProto->props.add("blendMode");
  p.getter = vm.newNative(blendModeGet);
  p.setter = vm.newNative(blendModeSet);
  p.flags = kDontEnum | kDontDelete | kVersion8;
}

}  // namespace engine::script
