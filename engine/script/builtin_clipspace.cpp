// MovieClip.localToGlobal and globalToLocal: points between a clip's space and
// the stage's, through each clip's position, scale and rotation up to its level.
#include <cmath>
#include <numbers>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

using Affine = Placement;

// In twips, as the conversions work.
Affine placement(Vm& vm, ClipId clip) {
  Affine m = clipPlacement(vm, clip);
  m.tx *= 20;
  m.ty *= 20;
  return m;
}

// The point's own plain x and y, read and written where they are: the
// player's native code neither minds the properties' attributes nor asks
// prototypes or getters.
Property* coordinate(Vm& vm, Object* point, const char* name) {
  Property* p = point->props.find(name, vm.caseSensitive());
  return p && !p->isVirtual() && p->value.isNumber() ? p : nullptr;
}

Value convert(Vm& vm, CallInfo& call, bool toGlobal) {
  Object* self = call.thisObject();
  Object* point = call.arg(0).object();
  if (!self || self->kind != ObjectKind::Clip || !point || !vm.host().exists(self->clip)) return Value();
  // Only numbers are moved; they go as whole twips, wrapping as 32-bit integers.
  Property* px = coordinate(vm, point, "x");
  Property* py = coordinate(vm, point, "y");
  if (!px || !py) return Value();
  double x = toInt32(px->value.number() * 20), y = toInt32(py->value.number() * 20);
  std::vector<Affine> chain;
  for (ClipId c = self->clip; c && vm.host().parent(c) && chain.size() < 10000; c = vm.host().parent(c))
    chain.push_back(placement(vm, c));
  if (toGlobal) {
    for (const Affine& m : chain) {
      double nx = m.a * x + m.c * y + m.tx, ny = m.b * x + m.d * y + m.ty;
      x = nx, y = ny;
    }
  } else {
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const Affine& m = *it;
      double det = m.a * m.d - m.b * m.c;
      if (det == 0) return Value();
      double dx = x - m.tx, dy = y - m.ty;
      x = (m.d * dx - m.c * dy) / det;
      y = (m.a * dy - m.b * dx) / det;
    }
  }
  px->value = Value(x / 20);
  py->value = Value(y / 20);
  return Value();
}

Value localToGlobal(Vm& vm, CallInfo& call) { return convert(vm, call, true); }
Value globalToLocal(Vm& vm, CallInfo& call) { return convert(vm, call, false); }

}  // namespace

Placement clipPlacement(Vm& vm, ClipId clip) {
  auto number = [&](ClipProperty p) { return vm.toNumber(vm.host().getProperty(clip, p)); };
  double sx = number(ClipProperty::XScale) / 100, sy = number(ClipProperty::YScale) / 100;
  double r = number(ClipProperty::Rotation) * std::numbers::pi / 180;
  return {sx * std::cos(r), sx * std::sin(r), -sy * std::sin(r), sy * std::cos(r), number(ClipProperty::X),
          number(ClipProperty::Y)};
}

void installClipSpace(Vm& vm) {
  Object* proto = vm.protos().movieClip;
  if (!proto) return;
  vm.defineNative(proto, "localToGlobal", localToGlobal);
  vm.defineNative(proto, "globalToLocal", globalToLocal);
}

}  // namespace engine::script
