// flash.geom: Point and Matrix are plain script objects with methods; a
// ColorTransform keeps its values in slots behind accessors; a Transform
// made by a script is bound to no clip.
#include <cmath>
#include <string>

#include "engine/script/builtins.h"
#include "engine/script/operators.h"

namespace engine::script {
namespace {

double num(Vm& vm, const Value& object, std::string_view name) { return vm.toNumber(vm.get(object, name)); }

// A value as `"x=" + value` shows it: the player's own script adds strings.
std::string shown(Vm& vm, const Value& object, std::string_view name) {
  return vm.toString(add(vm, Value(""), vm.get(object, name)));
}

Object* newOf(Vm& vm, Object* self, std::span<const Value> args) {
  // A method's result is made by the class of `this`, as the player's script does.
  Value ctor = self ? vm.get(Value(self), "constructor") : Value();
  return vm.construct(ctor, args).object();
}

// Point

Value pointConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  bool none = call.args.empty();
  vm.set(Value(self), "x", none ? Value(0) : call.arg(0));
  vm.set(Value(self), "y", none ? Value(0) : call.arg(1));
  return Value(self);
}

Object* makePoint(Vm& vm, Object* like, double x, double y) {
  Value args[2] = {Value(x), Value(y)};
  if (like) return newOf(vm, like, args);
  Object* geom = flashPackage(vm, "geom");
  return vm.construct(vm.get(Value(geom), "Point"), args).object();
}

Value pointLength(Vm& vm, CallInfo& call) {
  double x = num(vm, call.thisValue, "x"), y = num(vm, call.thisValue, "y");
  return Value(std::sqrt(x * x + y * y));
}

Value pointAdd(Vm& vm, CallInfo& call) {
  return Value(makePoint(vm, call.thisObject(), num(vm, call.thisValue, "x") + num(vm, call.arg(0), "x"),
                         num(vm, call.thisValue, "y") + num(vm, call.arg(0), "y")));
}

Value pointSubtract(Vm& vm, CallInfo& call) {
  return Value(makePoint(vm, call.thisObject(), num(vm, call.thisValue, "x") - num(vm, call.arg(0), "x"),
                         num(vm, call.thisValue, "y") - num(vm, call.arg(0), "y")));
}

Value pointClone(Vm& vm, CallInfo& call) {
  Value args[2] = {vm.get(call.thisValue, "x"), vm.get(call.thisValue, "y")};
  return Value(newOf(vm, call.thisObject(), args));
}

Value pointEquals(Vm& vm, CallInfo& call) {
  Object* pointClass = vm.get(Value(flashPackage(vm, "geom")), "Point").object();
  if (!vm.instanceOf(call.arg(0), pointClass)) return Value(false);
  return Value(num(vm, call.thisValue, "x") == num(vm, call.arg(0), "x") &&
               num(vm, call.thisValue, "y") == num(vm, call.arg(0), "y"));
}

Value pointNormalize(Vm& vm, CallInfo& call) {
  double x = num(vm, call.thisValue, "x"), y = num(vm, call.thisValue, "y");
  double len = std::sqrt(x * x + y * y);
  if (len > 0) {
    double k = numberArg(vm, call, 0, std::nan("")) / len;
    vm.set(call.thisValue, "x", Value(x * k));
    vm.set(call.thisValue, "y", Value(y * k));
  }
  return Value();
}

Value pointOffset(Vm& vm, CallInfo& call) {
  vm.set(call.thisValue, "x", Value(num(vm, call.thisValue, "x") + numberArg(vm, call, 0, std::nan(""))));
  vm.set(call.thisValue, "y", Value(num(vm, call.thisValue, "y") + numberArg(vm, call, 1, std::nan(""))));
  return Value();
}

Value pointToString(Vm& vm, CallInfo& call) {
  std::string s = "(x=" + shown(vm, call.thisValue, "x");  // x is converted before y
  s += ", y=" + shown(vm, call.thisValue, "y");
  return Value(s + ")");
}

Value pointDistance(Vm& vm, CallInfo& call) {
  double dx = num(vm, call.arg(0), "x") - num(vm, call.arg(1), "x");
  double dy = num(vm, call.arg(0), "y") - num(vm, call.arg(1), "y");
  return Value(std::sqrt(dx * dx + dy * dy));
}

Value pointInterpolate(Vm& vm, CallInfo& call) {
  double f = numberArg(vm, call, 2, std::nan(""));
  double x = num(vm, call.arg(1), "x") + f * (num(vm, call.arg(0), "x") - num(vm, call.arg(1), "x"));
  double y = num(vm, call.arg(1), "y") + f * (num(vm, call.arg(0), "y") - num(vm, call.arg(1), "y"));
  return Value(makePoint(vm, nullptr, x, y));
}

Value pointPolar(Vm& vm, CallInfo& call) {
  double len = numberArg(vm, call, 0, std::nan("")), angle = numberArg(vm, call, 1, std::nan(""));
  return Value(makePoint(vm, nullptr, len * std::cos(angle), len * std::sin(angle)));
}

// Matrix: (a b tx / c d ty), points transform as x' = a x + c y + tx.

struct M {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
const char* const kMatrixFields[] = {"a", "b", "c", "d", "tx", "ty"};

M readMatrix(Vm& vm, const Value& o) {
  return {num(vm, o, "a"), num(vm, o, "b"), num(vm, o, "c"), num(vm, o, "d"), num(vm, o, "tx"), num(vm, o, "ty")};
}

void writeMatrix(Vm& vm, const Value& o, const M& m) {
  const double v[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
  for (int i = 0; i < 6; ++i) vm.set(o, kMatrixFields[i], Value(v[i]));
}

M multiply(const M& l, const M& r) {  // l then r
  return {l.a * r.a + l.b * r.c,         l.a * r.b + l.b * r.d,         l.c * r.a + l.d * r.c,
          l.c * r.b + l.d * r.d,         l.tx * r.a + l.ty * r.c + r.tx, l.tx * r.b + l.ty * r.d + r.ty};
}

Value matrixConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  if (call.args.empty()) {
    writeMatrix(vm, Value(self), M{});
  } else {
    for (int i = 0; i < 6; ++i) vm.set(Value(self), kMatrixFields[i], call.arg(static_cast<std::size_t>(i)));
  }
  return Value(self);
}

Value matrixClone(Vm& vm, CallInfo& call) {
  Value args[6];
  for (int i = 0; i < 6; ++i) args[i] = vm.get(call.thisValue, kMatrixFields[i]);
  return Value(newOf(vm, call.thisObject(), args));
}

Value matrixConcat(Vm& vm, CallInfo& call) {
  writeMatrix(vm, call.thisValue, multiply(readMatrix(vm, call.thisValue), readMatrix(vm, call.arg(0))));
  return Value();
}

Value matrixIdentity(Vm& vm, CallInfo& call) {
  writeMatrix(vm, call.thisValue, M{});
  return Value();
}

Value matrixInvert(Vm& vm, CallInfo& call) {
  M m = readMatrix(vm, call.thisValue);
  double det = m.a * m.d - m.b * m.c;
  if (det == 0) {
    writeMatrix(vm, call.thisValue, M{});
    return Value();
  }
  M r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
  r.tx = -(r.a * m.tx + r.c * m.ty);
  r.ty = -(r.b * m.tx + r.d * m.ty);
  writeMatrix(vm, call.thisValue, r);
  return Value();
}

Value matrixRotate(Vm& vm, CallInfo& call) {
  double q = numberArg(vm, call, 0, std::nan(""));
  M r{std::cos(q), std::sin(q), -std::sin(q), std::cos(q), 0, 0};
  writeMatrix(vm, call.thisValue, multiply(readMatrix(vm, call.thisValue), r));
  return Value();
}

Value matrixScale(Vm& vm, CallInfo& call) {
  M s{numberArg(vm, call, 0, std::nan("")), 0, 0, numberArg(vm, call, 1, std::nan("")), 0, 0};
  writeMatrix(vm, call.thisValue, multiply(readMatrix(vm, call.thisValue), s));
  return Value();
}

Value matrixTranslate(Vm& vm, CallInfo& call) {
  M m = readMatrix(vm, call.thisValue);
  m.tx += numberArg(vm, call, 0, std::nan(""));
  m.ty += numberArg(vm, call, 1, std::nan(""));
  writeMatrix(vm, call.thisValue, m);
  return Value();
}

M box(Vm& vm, CallInfo& call, bool gradient) {
  double sx = numberArg(vm, call, 0, std::nan("")), sy = numberArg(vm, call, 1, std::nan(""));
  double q = numberArg(vm, call, 2, 0), tx = numberArg(vm, call, 3, 0), ty = numberArg(vm, call, 4, 0);
  if (gradient) {
    // A gradient square is 1638.4 twips wide; the box is centred on its size.
    tx += sx / 2;
    ty += sy / 2;
    sx /= 1638.4;
    sy /= 1638.4;
  }
  return {sx * std::cos(q), sy * std::sin(q), -sx * std::sin(q), sy * std::cos(q), tx, ty};
}

Value matrixCreateBox(Vm& vm, CallInfo& call) {
  writeMatrix(vm, call.thisValue, box(vm, call, false));
  return Value();
}

Value matrixCreateGradientBox(Vm& vm, CallInfo& call) {
  writeMatrix(vm, call.thisValue, box(vm, call, true));
  return Value();
}

Value transformWith(Vm& vm, CallInfo& call, bool withTranslation) {
  M m = readMatrix(vm, call.thisValue);
  double x = num(vm, call.arg(0), "x"), y = num(vm, call.arg(0), "y");
  double nx = m.a * x + m.c * y + (withTranslation ? m.tx : 0);
  double ny = m.b * x + m.d * y + (withTranslation ? m.ty : 0);
  return Value(makePoint(vm, nullptr, nx, ny));
}

Value matrixTransformPoint(Vm& vm, CallInfo& call) { return transformWith(vm, call, true); }
Value matrixDeltaTransformPoint(Vm& vm, CallInfo& call) { return transformWith(vm, call, false); }

Value matrixToString(Vm& vm, CallInfo& call) {
  std::string s = "(";
  for (int i = 0; i < 6; ++i) {
    if (i) s += ", ";
    s += std::string(kMatrixFields[i]) + "=" + shown(vm, call.thisValue, kMatrixFields[i]);
  }
  return Value(s + ")");
}

// ColorTransform: multipliers then offsets, red, green, blue, alpha.

const char* const kColorFields[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                                    "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};

Value colorTransformConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.construct ? call.thisObject() : vm.newObject();
  Value init[8] = {Value(1), Value(1), Value(1), Value(1), Value(0), Value(0), Value(0), Value(0)};
  if (call.args.size() >= 8)
    for (std::size_t i = 0; i < 8; ++i) init[i] = Value(vm.toNumber(call.arg(i)));
  makeNativeInstance(self, kColorTransformClass, init);
  return Value(self);
}

Value colorTransformRgbGet(Vm& vm, CallInfo& call) {
  Object* self = nativeInstance(call, kColorTransformClass);
  if (!self) return Value();
  std::uint32_t r = toUint32(vm.toNumber(self->slots[4])) & 0xFF, g = toUint32(vm.toNumber(self->slots[5])) & 0xFF,
                b = toUint32(vm.toNumber(self->slots[6])) & 0xFF;
  return Value(static_cast<double>(r << 16 | g << 8 | b));
}

Value colorTransformRgbSet(Vm& vm, CallInfo& call) {
  Object* self = nativeInstance(call, kColorTransformClass);
  if (!self) return Value();
  std::uint32_t rgb = toUint32(vm.toNumber(call.arg(0)));
  for (int i = 0; i < 3; ++i) self->slots[static_cast<std::size_t>(i)] = Value(0);
  self->slots[4] = Value(static_cast<double>((rgb >> 16) & 0xFF));
  self->slots[5] = Value(static_cast<double>((rgb >> 8) & 0xFF));
  self->slots[6] = Value(static_cast<double>(rgb & 0xFF));
  return Value();
}

Value colorTransformConcat(Vm& vm, CallInfo& call) {
  Object* self = nativeInstance(call, kColorTransformClass);
  Object* other = call.arg(0).object();
  if (!self || !other || other->nativeClass != kColorTransformClass) return Value();
  for (std::size_t i = 0; i < 4; ++i) {
    double m = vm.toNumber(self->slots[i]);
    self->slots[i + 4] = Value(vm.toNumber(self->slots[i + 4]) + m * vm.toNumber(other->slots[i + 4]));
    self->slots[i] = Value(m * vm.toNumber(other->slots[i]));
  }
  return Value();
}

Value colorTransformToString(Vm& vm, CallInfo& call) {
  std::string s = "(";
  for (int i = 0; i < 8; ++i) {
    if (i) s += ", ";
    s += std::string(kColorFields[i]) + "=" + shown(vm, call.thisValue, kColorFields[i]);
  }
  return Value(s + ")");
}

Value transformConstructor(Vm&, CallInfo& call) { return call.thisValue; }
Value nothing(Vm&, CallInfo&) { return Value(); }

void scriptMethod(Vm& vm, Object* on, std::string_view name, NativeFunction fn) {
  defineMethodWithPrototype(vm, on, name, fn, 0);
}

void addAccessor(Vm& vm, Object* on, std::string_view name, NativeFunction get, NativeFunction set) {
  Property& p = on->props.add(std::string(name));
  p.getter = vm.newNative(get);
  p.setter = set ? vm.newNative(set) : nullptr;
}

}  // namespace

void installGeom(Vm& vm) {
  if (vm.version() < 6) return;
  Object* geom = flashPackage(vm, "geom");

  Object* point = defineScriptClass(vm, geom, "Point", pointConstructor, 0);
  Object* pp = vm.get(Value(point), "prototype").object();
  scriptMethod(vm, point, "distance", pointDistance);
  scriptMethod(vm, point, "interpolate", pointInterpolate);
  scriptMethod(vm, point, "polar", pointPolar);
  scriptMethod(vm, pp, "add", pointAdd);
  scriptMethod(vm, pp, "clone", pointClone);
  scriptMethod(vm, pp, "equals", pointEquals);
  scriptMethod(vm, pp, "normalize", pointNormalize);
  scriptMethod(vm, pp, "offset", pointOffset);
  scriptMethod(vm, pp, "subtract", pointSubtract);
  scriptMethod(vm, pp, "toString", pointToString);
  addAccessor(vm, pp, "length", pointLength, nullptr);

  Object* matrix = defineScriptClass(vm, geom, "Matrix", matrixConstructor, kVersion8);
  Object* mp = vm.get(Value(matrix), "prototype").object();
  struct Method {
    const char* name;
    NativeFunction fn;
  };
  const Method matrixMethods[] = {
      {"clone", matrixClone},         {"concat", matrixConcat},
      {"createBox", matrixCreateBox}, {"createGradientBox", matrixCreateGradientBox},
      {"deltaTransformPoint", matrixDeltaTransformPoint},
      {"identity", matrixIdentity},   {"invert", matrixInvert},
      {"rotate", matrixRotate},       {"scale", matrixScale},
      {"toString", matrixToString},   {"transformPoint", matrixTransformPoint},
      {"translate", matrixTranslate},
  };
  for (const Method& m : matrixMethods) scriptMethod(vm, mp, m.name, m.fn);

  Object* ct = defineScriptClass(vm, geom, "ColorTransform", colorTransformConstructor, 0);
  Object* cp = vm.get(Value(ct), "prototype").object();
  // Movies before SWF 8 do not see the accessors: what they set stays on the object.
  for (std::size_t i = 0; i < 8; ++i) defineSlotProperty(vm, cp, kColorFields[i], kColorTransformClass, i, true);
  addAccessor(vm, cp, "rgb", colorTransformRgbGet, colorTransformRgbSet);
  for (Property& p : cp->props.all())
    if (p.isVirtual()) p.flags = kVersion8;
  vm.defineNative(cp, "concat", colorTransformConcat, kVersion8);
  scriptMethod(vm, cp, "toString", colorTransformToString);

  Object* transform = defineScriptClass(vm, geom, "Transform", transformConstructor, 0);
  Object* tp = vm.get(Value(transform), "prototype").object();
  for (const char* name : {"colorTransform", "concatenatedColorTransform", "concatenatedMatrix", "matrix",
                           "pixelBounds"})
    addAccessor(vm, tp, name, nothing, nothing);
}

}  // namespace engine::script
