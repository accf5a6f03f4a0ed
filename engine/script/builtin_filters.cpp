// flash.filters: each filter keeps its settings in native slots behind
// accessors on its prototype, which is a BitmapFilter. Setters convert and
// clamp as the player does; the filters are not drawn yet.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

enum class Kind : std::uint8_t { Number, Byte, Quality, Alpha, Color, Bool, String, Int, Array, Any };

struct Field {
  const char* name;
  Kind kind;
  double number;            // the default of a numeric or bool field
  const char* text = nullptr;  // the default of a string field
};

struct Filter {
  const char* name;
  std::vector<Field> fields;  // in constructor argument order
};

const std::vector<Filter>& filters() {
  static const std::vector<Filter> all = {
      {"BevelFilter",
       {{"distance", Kind::Number, 4}, {"angle", Kind::Number, 45}, {"highlightColor", Kind::Color, 0xFFFFFF},
        {"highlightAlpha", Kind::Alpha, 1}, {"shadowColor", Kind::Color, 0}, {"shadowAlpha", Kind::Alpha, 1},
        {"blurX", Kind::Byte, 4}, {"blurY", Kind::Byte, 4}, {"strength", Kind::Byte, 1},
        {"quality", Kind::Quality, 1}, {"type", Kind::String, 0, "inner"}, {"knockout", Kind::Bool, 0}}},
      {"BlurFilter", {{"blurX", Kind::Byte, 4}, {"blurY", Kind::Byte, 4}, {"quality", Kind::Quality, 1}}},
      {"ColorMatrixFilter", {{"matrix", Kind::Array, 0}}},
      {"ConvolutionFilter",
       {{"matrixX", Kind::Int, 0}, {"matrixY", Kind::Int, 0}, {"matrix", Kind::Array, 0},
        {"divisor", Kind::Number, 1}, {"bias", Kind::Number, 0}, {"preserveAlpha", Kind::Bool, 1},
        {"clamp", Kind::Bool, 1}, {"color", Kind::Color, 0}, {"alpha", Kind::Alpha, 0}}},
      {"DisplacementMapFilter",
       {{"mapBitmap", Kind::Any, 0}, {"mapPoint", Kind::Any, 0}, {"componentX", Kind::Int, 0},
        {"componentY", Kind::Int, 0}, {"scaleX", Kind::Number, 0}, {"scaleY", Kind::Number, 0},
        {"mode", Kind::String, 0, "wrap"}, {"color", Kind::Color, 0}, {"alpha", Kind::Alpha, 0}}},
      {"DropShadowFilter",
       {{"distance", Kind::Number, 4}, {"angle", Kind::Number, 45}, {"color", Kind::Color, 0},
        {"alpha", Kind::Alpha, 1}, {"blurX", Kind::Byte, 4}, {"blurY", Kind::Byte, 4},
        {"strength", Kind::Byte, 1}, {"quality", Kind::Quality, 1}, {"inner", Kind::Bool, 0},
        {"knockout", Kind::Bool, 0}, {"hideObject", Kind::Bool, 0}}},
      {"GlowFilter",
       {{"color", Kind::Color, 0xFF0000}, {"alpha", Kind::Alpha, 1}, {"blurX", Kind::Byte, 6},
        {"blurY", Kind::Byte, 6}, {"strength", Kind::Byte, 2}, {"quality", Kind::Quality, 1},
        {"inner", Kind::Bool, 0}, {"knockout", Kind::Bool, 0}}},
      {"GradientBevelFilter",
       {{"distance", Kind::Number, 4}, {"angle", Kind::Number, 45}, {"colors", Kind::Array, 0},
        {"alphas", Kind::Array, 0}, {"ratios", Kind::Array, 0}, {"blurX", Kind::Byte, 4},
        {"blurY", Kind::Byte, 4}, {"strength", Kind::Byte, 1}, {"quality", Kind::Quality, 1},
        {"type", Kind::String, 0, "inner"}, {"knockout", Kind::Bool, 0}}},
      {"GradientGlowFilter",
       {{"distance", Kind::Number, 4}, {"angle", Kind::Number, 45}, {"colors", Kind::Array, 0},
        {"alphas", Kind::Array, 0}, {"ratios", Kind::Array, 0}, {"blurX", Kind::Byte, 4},
        {"blurY", Kind::Byte, 4}, {"strength", Kind::Byte, 1}, {"quality", Kind::Quality, 1},
        {"type", Kind::String, 0, "outer"}, {"knockout", Kind::Bool, 0}}},
  };
  return all;
}

// NaN passes through the clamps, as it does in the player.
double clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

Value convert(Vm& vm, const Field& f, const Value& v) {
  switch (f.kind) {
    case Kind::Number: return Value(vm.toNumber(v));
    case Kind::Byte: return Value(clamp(vm.toNumber(v), 0, 255) + 0.0);
    case Kind::Quality: return Value(clamp(toInt32(vm.toNumber(v)), 0, 15));
    case Kind::Alpha: return Value(clamp(vm.toNumber(v), 0, 1) + 0.0);
    case Kind::Color: return Value(static_cast<double>(toUint32(vm.toNumber(v)) & 0xFFFFFF));
    case Kind::Bool: return Value(vm.toBoolean(v));
    case Kind::String: return Value(vm.toString(v));
    case Kind::Int: return Value(static_cast<double>(toInt32(vm.toNumber(v))));
    case Kind::Array: {
      Object* a = v.object();
      return a && a->kind == ObjectKind::Array ? Value(vm.newArray(elementsOf(vm, a))) : Value(vm.newArray());
    }
    case Kind::Any: return v;
  }
  return v;
}

Value defaultOf(Vm& vm, const Field& f) {
  switch (f.kind) {
    case Kind::Bool: return Value(f.number != 0);
    case Kind::String: return Value(f.text);
    case Kind::Array: return Value(vm.newArray());
    case Kind::Any: return Value();
    default: return Value(f.number);
  }
}

// Which filter and field an accessor serves: kept in its function's primitive.
bool fieldOf(const CallInfo& call, std::size_t& filter, std::size_t& field) {
  if (!call.callee || !call.callee->primitive.isNumber()) return false;
  auto key = static_cast<std::uint32_t>(call.callee->primitive.number());
  filter = key >> 8;
  field = key & 0xFF;
  return filter < filters().size() && field < filters()[filter].fields.size();
}

Value fieldGet(Vm&, CallInfo& call) {
  std::size_t filter, field;
  if (!fieldOf(call, filter, field)) return Value();
  Object* self = nativeInstance(call, static_cast<std::uint16_t>(kFilterClassBase + filter));
  return self && field < self->slots.size() ? self->slots[field] : Value();
}

Value fieldSet(Vm& vm, CallInfo& call) {
  std::size_t filter, field;
  if (!fieldOf(call, filter, field)) return Value();
  Object* self = nativeInstance(call, static_cast<std::uint16_t>(kFilterClassBase + filter));
  if (self && field < self->slots.size()) self->slots[field] = convert(vm, filters()[filter].fields[field], call.arg(0));
  return Value();
}

std::size_t filterOfConstructor(Vm& vm, Object* callee) {
  Object* pkg = flashPackage(vm, "filters");
  for (std::size_t i = 0; i < filters().size(); ++i) {
    const Property* p = pkg->props.find(filters()[i].name, true);
    if (p && p->value.object() == callee) return i;
  }
  return filters().size();
}

Value filterConstructor(Vm& vm, CallInfo& call) {
  if (!call.construct) return Value();
  Object* self = call.thisObject();
  std::size_t index = filterOfConstructor(vm, call.callee);
  if (!self || index >= filters().size()) return Value();
  const Filter& f = filters()[index];
  std::vector<Value> values;
  for (std::size_t i = 0; i < f.fields.size(); ++i)
    values.push_back(i < call.args.size() ? convert(vm, f.fields[i], call.args[i]) : defaultOf(vm, f.fields[i]));
  makeNativeInstance(self, static_cast<std::uint16_t>(kFilterClassBase + index), values);
  // Filters leave the link to their class enumerable.
  if (Property* c = self->props.find("__constructor__", true)) c->flags = 0;
  return Value(self);
}

Value bitmapFilterConstructor(Vm&, CallInfo& call) { return call.thisValue; }

Value bitmapFilterClone(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  if (!self || self->nativeClass < kFilterClassBase) return Value();
  Object* copy = vm.newObject(self->proto());
  if (const Property* c = self->props.find("__constructor__", true)) vm.define(copy, "__constructor__", c->value);
  makeNativeInstance(copy, self->nativeClass, self->slots);
  for (Value& v : copy->slots)
    if (Object* a = v.object(); a && a->kind == ObjectKind::Array) v = Value(vm.newArray(elementsOf(vm, a)));
  return Value(copy);
}

}  // namespace

void installFilters(Vm& vm) {
  if (vm.version() < 6) return;
  Object* pkg = flashPackage(vm, "filters");
  Object* base = defineScriptClass(vm, pkg, "BitmapFilter", bitmapFilterConstructor, 0);
  Object* baseProto = vm.get(Value(base), "prototype").object();
  vm.defineNative(baseProto, "clone", bitmapFilterClone);
  for (std::size_t i = 0; i < filters().size(); ++i) {
    const Filter& f = filters()[i];
    // The prototype is a BitmapFilter made by the class, without a constructor of its own.
    Object* proto = vm.newObject(baseProto);
    vm.define(proto, "__constructor__", Value(base), kDontEnum | kVersion6);
    Object* ctor = vm.newNative(filterConstructor);
    vm.define(ctor, "prototype", Value(proto), kDontEnum | kDontDelete);
    vm.define(pkg, f.name, Value(ctor));
    for (std::size_t j = 0; j < f.fields.size(); ++j) {
      Property& p = proto->props.add(f.fields[j].name);
      double key = static_cast<double>(i << 8 | j);
      p.getter = vm.newNative(fieldGet);
      p.getter->primitive = Value(key);
      p.setter = vm.newNative(fieldSet);
      p.setter->primitive = Value(key);
      p.flags = kVersion8;  // as with ColorTransform, older movies do not see the accessors
    }
  }
}

}  // namespace engine::script
