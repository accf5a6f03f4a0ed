// flash.filters: each filter keeps its settings in native slots behind
// accessors on its prototype, which is a BitmapFilter. Setters convert and
// clamp as the player does. A clip's `filters` copies their settings to
// and from the filters the player draws.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/script/builtins.h"
#include "engine/script/host.h"

namespace engine::script {
namespace {

// Decides how a value is converted on its way into a slot, and what kind of default it has;
// convert and defaultOf each switch on it.
enum class Kind : std::uint8_t { Number, Byte, Quality, Alpha, Color, Bool, String, Int, Array, Any };

// One setting of a filter. Its place in the filter's list is also its slot number in the native
// instance. Array and Any fields use neither default: they start as an empty array and as
// undefined.
struct Field {
  const char* name;
  Kind kind;
  double number;            // the default of a numeric or bool field
  const char* text = nullptr;  // the default of a string field
};

// One filter class, as installFilters builds it and its constructor fills it.
struct Filter {
  const char* name;
  std::vector<Field> fields;  // in constructor argument order
};

// The order here is relied on in many places: a filter's index makes its native class number and
// the upper part of its accessors' keys, and must agree with the Class enum. A field's index is
// its argument, its slot and the number toFilter and fromFilter use. Moving or inserting a field
// means changing both of those too.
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

// Shared by the constructor and the setters, so a slot obeys the same range whichever way it was
// filled.
Value convert(Vm& vm, const Field& f, const Value& v) {
  switch (f.kind) {
    case Kind::Number: return Value(vm.toNumber(v));
    // Adding 0.0 turns a negative zero, which the clamp lets through, into a plain 0.
    case Kind::Byte: return Value(clamp(vm.toNumber(v), 0, 255) + 0.0);
    // Cut to a whole number before clamping: 2.9 becomes 2, -1 becomes 0 and 20 becomes 15.
    case Kind::Quality: return Value(clamp(toInt32(vm.toNumber(v)), 0, 15));
    case Kind::Alpha: return Value(clamp(vm.toNumber(v), 0, 1) + 0.0);
    // Wraps to 32 bits, then drops the top byte: -1 becomes 0xFFFFFF and 0x1FF0000 becomes
    // 0xFF0000.
    case Kind::Color: return Value(static_cast<double>(toUint32(vm.toNumber(v)) & 0xFFFFFF));
    case Kind::Bool: return Value(vm.toBoolean(v));
    case Kind::String: return Value(vm.toString(v));
    case Kind::Int: return Value(static_cast<double>(toInt32(vm.toNumber(v))));
    case Kind::Array: {
      Object* a = v.object();
      // The elements are copied, so later changes to the script's array do not reach the filter.
      // Anything but an array becomes an empty one.
      return a && a->kind == ObjectKind::Array ? Value(vm.newArray(elementsOf(vm, a))) : Value(vm.newArray());
    }
    // Kept by reference, unlike arrays: the filter and the script share the object.
    case Kind::Any: return v;
  }
  return v;
}

Value defaultOf(Vm& vm, const Field& f) {
  switch (f.kind) {
    case Kind::Bool: return Value(f.number != 0);
    case Kind::String: return Value(f.text);
    // A new array each time, or filters made without arguments would share one.
    case Kind::Array: return Value(vm.newArray());
    case Kind::Any: return Value();
    // The table's number is used without convert, so it must already lie within the range of its
    // kind.
    default: return Value(f.number);
  }
}

// Which filter and field an accessor serves: kept in its function's primitive.
bool fieldOf(const CallInfo& call, std::size_t& filter, std::size_t& field) {
  // The key holds the filter's index above the low eight bits and the field's index in them: blurX
  // of GlowFilter is 6 << 8 | 2 = 1538, which splits into 6 and 2 again. The range check below
  // guards the lookups its callers make with these.
  if (!call.callee || !call.callee->primitive.isNumber()) return false;
  auto key = static_cast<std::uint32_t>(call.callee->primitive.number());
  filter = key >> 8;
  field = key & 0xFF;
  return filter < filters().size() && field < filters()[filter].fields.size();
}

Value fieldGet(Vm&, CallInfo& call) {
  std::size_t filter, field;
  if (!fieldOf(call, filter, field)) return Value();
  // The instance asked for must be of the accessor's own class, since the same slot number means
  // another setting in another filter: slot 0 is blurX in a BlurFilter but color in a GlowFilter.
  Object* self = nativeInstance(call, static_cast<std::uint16_t>(kFilterClassBase + filter));
  // An array slot is returned itself, not copied, so a script that changes the array it reads
  // changes the filter's setting.
  return self && field < self->slots.size() ? self->slots[field] : Value();
}

Value fieldSet(Vm& vm, CallInfo& call) {
  std::size_t filter, field;
  if (!fieldOf(call, filter, field)) return Value();
  Object* self = nativeInstance(call, static_cast<std::uint16_t>(kFilterClassBase + filter));
  // Setting undefined is converted like any value and does not bring the default back.
  if (self && field < self->slots.size()) self->slots[field] = convert(vm, filters()[filter].fields[field], call.arg(0));
  return Value();
}

// The filter classes all share one native function, so the constructor learns which it is by
// finding its own function object in the package. A class no longer stored there under its name
// gives filters().size(), meaning none.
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
  // Missing arguments take the defaults and surplus ones are ignored: new BlurFilter(8) gets 8, 4
  // and 1. An undefined that is passed counts as given and is converted.
  for (std::size_t i = 0; i < f.fields.size(); ++i)
    values.push_back(i < call.args.size() ? convert(vm, f.fields[i], call.args[i]) : defaultOf(vm, f.fields[i]));
  makeNativeInstance(self, static_cast<std::uint16_t>(kFilterClassBase + index), values);
  // Filters leave the link to their class enumerable.
  if (Property* c = self->props.find("__constructor__", true)) c->flags = 0;
  return Value(self);
}

// Has no settings to fill; the slots belong to the classes derived from it.
Value bitmapFilterConstructor(Vm&, CallInfo& call) { return call.thisValue; }

// Builds the copy from the slots without running a constructor, so it works even if the script has
// replaced the class, and the values are not converted again.
Value bitmapFilterClone(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  if (!self || self->nativeClass < kFilterClassBase) return Value();
  Object* copy = vm.newObject(self->proto());
  // Copied just when the original has it as its own property.
  if (const Property* c = self->props.find("__constructor__", true)) vm.define(copy, "__constructor__", c->value);
  makeNativeInstance(copy, self->nativeClass, self->slots);
  // The slots were copied as references, so each array is duplicated here; otherwise changing the
  // clone's matrix would change the original's. Objects in Any slots, such as mapBitmap, stay
  // shared.
  for (Value& v : copy->slots)
    if (Object* a = v.object(); a && a->kind == ObjectKind::Array) v = Value(vm.newArray(elementsOf(vm, a)));
  return Value(copy);
}

// The classes by their place in filters().
enum Class : std::size_t {
  // Must follow the table's order: GlowFilter is its seventh entry, so kGlow is 6.
  kBevel, kBlur, kColorMatrix, kConvolution, kDisplacementMap, kDropShadow, kGlow, kGradientBevel, kGradientGlow,
};

constexpr double kPi = 3.14159265358979323846;

// Rounds to nearest within 0 to 255. NaN fails both comparisons and gives 0, which keeps it away
// from the cast.
std::uint8_t byteOf(double v) { return static_cast<std::uint8_t>(v >= 0 && v <= 255 ? std::lround(v) : v > 255 ? 255 : 0); }

// A NaN colour becomes black before the cast, as converting NaN to an integer is undefined. Alpha
// goes from 0..1 to a byte: 0.5 is 127.5, rounded to 128.
swf::FilterColor colorOf(double rgb, double alpha) {
  auto c = static_cast<std::uint32_t>(rgb == rgb ? rgb : 0);
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
          byteOf(alpha * 255)};
}

// The numbers of an array slot, at most `cap` of them.
std::vector<double> numbersOf(Vm& vm, const Value& v, std::size_t cap) {
  std::vector<double> out;
  Object* a = v.object();
  // A slot that holds no array counts as an empty list.
  if (!a || a->kind != ObjectKind::Array) return out;
  for (const Value& e : elementsOf(vm, a)) {
    // Tested before converting, so elements beyond the cap are not converted at all.
    if (out.size() == cap) break;
    double n = vm.toNumber(e);
    // NaN is stored as 0 instead of being dropped, which keeps the later numbers in their places.
    out.push_back(n == n ? n : 0);
  }
  return out;
}

// What the player draws for a script's filter object; false for objects
// that are no filter, or one we do not draw.
bool toFilter(Vm& vm, Object* o, swf::Filter& f) {
  if (!o || o->nativeClass < kFilterClassBase) return false;
  std::size_t cls = o->nativeClass - kFilterClassBase;
  // The lambdas below index the slots without a check, so their count must match the table first.
  // Class numbers past the last filter are turned away here too.
  if (cls >= filters().size() || o->slots.size() != filters()[cls].fields.size()) return false;
  // The clamps in convert let NaN through to the slots, so it is made 0 here, before the casts to
  // bytes.
  auto num = [&](std::size_t i) {
    double v = vm.toNumber(o->slots[i]);
    return v == v ? v : 0.0;
  };
  auto flag = [&](std::size_t i) { return vm.toBoolean(o->slots[i]); };
  // Any text but "inner" and "full" leaves both flags false, which fromFilter reads back as
  // "outer".
  auto type = [&](std::size_t i, swf::Filter& g) {
    std::string t = vm.toString(o->slots[i]);
    g.inner = t == "inner";
    g.onTop = t == "full";
  };
  switch (cls) {
    case kBlur:
      f.kind = swf::FilterKind::Blur;
      f.blurX = static_cast<float>(num(0));
      f.blurY = static_cast<float>(num(1));
      // Fits a byte, as the Quality kind keeps the slot within 0 to 15.
      f.passes = static_cast<std::uint8_t>(num(2));
      return true;
    case kDropShadow:
      f.kind = swf::FilterKind::DropShadow;
      f.distance = static_cast<float>(num(0));
      // Scripts give degrees and the drawn filter takes radians: 45 becomes about 0.785.
      f.angle = static_cast<float>(num(1) * kPi / 180);
      f.color = colorOf(num(2), num(3));
      f.blurX = static_cast<float>(num(4));
      f.blurY = static_cast<float>(num(5));
      f.strength = static_cast<float>(num(6));
      f.passes = static_cast<std::uint8_t>(num(7));
      f.inner = flag(8);
      f.knockout = flag(9);
      // The opposite sense of the script's hideObject: with it false, the source is composited.
      f.compositeSource = !flag(10);
      return true;
    case kGlow:
      f.kind = swf::FilterKind::Glow;
      f.color = colorOf(num(0), num(1));
      f.blurX = static_cast<float>(num(2));
      f.blurY = static_cast<float>(num(3));
      f.strength = static_cast<float>(num(4));
      f.passes = static_cast<std::uint8_t>(num(5));
      f.inner = flag(6);
      f.knockout = flag(7);
      return true;
    case kBevel:
      f.kind = swf::FilterKind::Bevel;
      f.distance = static_cast<float>(num(0));
      f.angle = static_cast<float>(num(1) * kPi / 180);
      f.highlight = colorOf(num(2), num(3));
      // The shadow's colour goes in the general color field; the highlight has a field of its own.
      f.color = colorOf(num(4), num(5));
      f.blurX = static_cast<float>(num(6));
      f.blurY = static_cast<float>(num(7));
      f.strength = static_cast<float>(num(8));
      f.passes = static_cast<std::uint8_t>(num(9));
      type(10, f);
      f.knockout = flag(11);
      return true;
    case kGradientBevel:
    case kGradientGlow: {
      f.kind = cls == kGradientBevel ? swf::FilterKind::GradientBevel : swf::FilterKind::GradientGlow;
      f.distance = static_cast<float>(num(0));
      f.angle = static_cast<float>(num(1) * kPi / 180);
      std::vector<double> colors = numbersOf(vm, o->slots[2], swf::Filter::kMaxStops);
      std::vector<double> alphas = numbersOf(vm, o->slots[3], swf::Filter::kMaxStops);
      std::vector<double> ratios = numbersOf(vm, o->slots[4], swf::Filter::kMaxStops);
      // A stop needs a colour, an alpha and a ratio, so the shortest array decides: three colours,
      // two alphas and three ratios make two stops. Each list was capped at kMaxStops, which keeps
      // the loop within f.stops and f.ratios.
      std::size_t n = std::min({colors.size(), alphas.size(), ratios.size()});
      f.stopCount = static_cast<std::uint8_t>(n);
      for (std::size_t i = 0; i < n; ++i) {
        f.stops[i] = colorOf(colors[i], alphas[i]);
        f.ratios[i] = byteOf(ratios[i]);
      }
      f.blurX = static_cast<float>(num(5));
      f.blurY = static_cast<float>(num(6));
      f.strength = static_cast<float>(num(7));
      f.passes = static_cast<std::uint8_t>(num(8));
      type(9, f);
      f.knockout = flag(10);
      return true;
    }
    case kColorMatrix: {
      // The drawn matrix has 20 entries whatever the script gave: a shorter array is filled up
      // with zeros, a longer one is cut.
      std::vector<double> m = numbersOf(vm, o->slots[0], 20);
      f.kind = swf::FilterKind::ColorMatrix;
      f.matrix.assign(20, 0);
      for (std::size_t i = 0; i < m.size(); ++i) f.matrix[i] = static_cast<float>(m[i]);
      return true;
    }
    case kConvolution: {
      f.kind = swf::FilterKind::Convolution;
      double mx = num(0), my = num(1);
      // The slots hold any 32-bit integer, so the sizes are clamped before they go into bytes. The
      // matrix length is then taken from the clamped sizes: 3 by 3 with five numbers given leaves
      // the last four at zero.
      f.matrixX = static_cast<std::uint8_t>(std::clamp(mx, 0.0, 15.0));
      f.matrixY = static_cast<std::uint8_t>(std::clamp(my, 0.0, 15.0));
      std::vector<double> m = numbersOf(vm, o->slots[2], std::size_t{f.matrixX} * f.matrixY);
      f.matrix.assign(std::size_t{f.matrixX} * f.matrixY, 0);
      for (std::size_t i = 0; i < m.size(); ++i) f.matrix[i] = static_cast<float>(m[i]);
      f.divisor = static_cast<float>(num(3));
      f.bias = static_cast<float>(num(4));
      f.preserveAlpha = flag(5);
      f.clamp = flag(6);
      f.color = colorOf(num(7), num(8));
      return true;
    }
    // A DisplacementMapFilter ends here: scripts can make and read one, but it is left out of what
    // is drawn.
    default: return false;
  }
}

Value arrayOfNumbers(Vm& vm, const double* v, std::size_t n) {
  std::vector<Value> items;
  for (std::size_t i = 0; i < n; ++i) items.push_back(Value(v[i]));
  return Value(vm.newArray(items));
}

double rgbOf(const swf::FilterColor& c) { return static_cast<double>(c.r << 16 | c.g << 8 | c.b); }
// The way back from colorOf's byte is not exact: an alpha of 0.5 was stored as 128 and reads as
// about 0.502.
double alphaOf(const swf::FilterColor& c) { return c.a / 255.0; }
// The angle passed through a float in radians, so the degrees a script reads may differ slightly
// from those it set.
double degrees(float radians) { return radians * 180 / kPi; }

// A script's filter object for a filter the player draws: the values its
// constructor would be given.
Value fromFilter(Vm& vm, const swf::Filter& f) {
  // The Blur case below relies on this start value and sets no class itself.
  std::size_t cls = kBlur;
  // Goes into the slots as it is, without convert, so each case must list its values in the
  // table's field order, with the right types.
  std::vector<Value> v;
  // onTop is tested first, so it wins over inner if both are set.
  auto type = [&] { return Value(f.onTop ? "full" : f.inner ? "inner" : "outer"); };
  auto gradient = [&] {
    // The arrays have room for kMaxStops entries, so stopCount must not exceed that.
    double colors[swf::Filter::kMaxStops], alphas[swf::Filter::kMaxStops], ratios[swf::Filter::kMaxStops];
    for (std::size_t i = 0; i < f.stopCount; ++i) {
      colors[i] = rgbOf(f.stops[i]);
      alphas[i] = alphaOf(f.stops[i]);
      ratios[i] = f.ratios[i];
    }
    v = {Value(double(f.distance)), Value(degrees(f.angle)), arrayOfNumbers(vm, colors, f.stopCount),
         arrayOfNumbers(vm, alphas, f.stopCount), arrayOfNumbers(vm, ratios, f.stopCount),
         Value(double(f.blurX)), Value(double(f.blurY)), Value(double(f.strength)), Value(double(f.passes)),
         type(), Value(f.knockout)};
  };
  switch (f.kind) {
    case swf::FilterKind::Blur:
      v = {Value(double(f.blurX)), Value(double(f.blurY)), Value(double(f.passes))};
      break;
    case swf::FilterKind::DropShadow:
      cls = kDropShadow;
      v = {Value(double(f.distance)), Value(degrees(f.angle)), Value(rgbOf(f.color)), Value(alphaOf(f.color)),
           Value(double(f.blurX)), Value(double(f.blurY)), Value(double(f.strength)), Value(double(f.passes)),
           Value(f.inner), Value(f.knockout), Value(!f.compositeSource)};
      break;
    case swf::FilterKind::Glow:
      cls = kGlow;
      v = {Value(rgbOf(f.color)), Value(alphaOf(f.color)), Value(double(f.blurX)), Value(double(f.blurY)),
           Value(double(f.strength)), Value(double(f.passes)), Value(f.inner), Value(f.knockout)};
      break;
    case swf::FilterKind::Bevel:
      cls = kBevel;
      v = {Value(double(f.distance)), Value(degrees(f.angle)), Value(rgbOf(f.highlight)), Value(alphaOf(f.highlight)),
           Value(rgbOf(f.color)), Value(alphaOf(f.color)), Value(double(f.blurX)), Value(double(f.blurY)),
           Value(double(f.strength)), Value(double(f.passes)), type(), Value(f.knockout)};
      break;
    case swf::FilterKind::GradientGlow:
      cls = kGradientGlow;
      gradient();
      break;
    case swf::FilterKind::GradientBevel:
      cls = kGradientBevel;
      gradient();
      break;
    case swf::FilterKind::ColorMatrix: {
      cls = kColorMatrix;
      double m[20] = {};
      // Copies what there is and leaves the rest zero, so a script sees 20 numbers even from a
      // shorter matrix.
      for (std::size_t i = 0; i < 20 && i < f.matrix.size(); ++i) m[i] = f.matrix[i];
      v = {arrayOfNumbers(vm, m, 20)};
      break;
    }
    case swf::FilterKind::Convolution: {
      cls = kConvolution;
      std::vector<double> m(f.matrix.begin(), f.matrix.end());
      v = {Value(double(f.matrixX)), Value(double(f.matrixY)), arrayOfNumbers(vm, m.data(), m.size()),
           Value(double(f.divisor)), Value(double(f.bias)), Value(f.preserveAlpha), Value(f.clamp),
           Value(rgbOf(f.color)), Value(alphaOf(f.color))};
      break;
    }
  }
  // Read from the package at each call, so a class the script has put in its place lends its
  // prototype here.
  Value ctor = vm.get(Value(flashPackage(vm, "filters")), filters()[cls].name);
  Object* proto = vm.get(ctor, "prototype").object();
  // Without a prototype object there the result is undefined, and that is what stands in the
  // clip's array.
  if (!proto) return Value();
  Object* o = vm.newObject(proto);
  vm.define(o, "__constructor__", ctor);
  // The link is left enumerable, as filterConstructor leaves it.
  if (Property* c = o->props.find("__constructor__", true)) c->flags = 0;
  // Fills the slots directly; the class's constructor is not run.
  makeNativeInstance(o, static_cast<std::uint16_t>(kFilterClassBase + cls), v);
  return Value(o);
}

// Reading gives new objects each time: changing one changes nothing until
// the array is set again.
Value clipFiltersGet(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  // Undefined when this is no clip, whereas a clip without filters gives an empty array.
  if (!c) return Value();
  std::vector<Value> items;
  for (const swf::Filter& f : vm.host().filters(c)) items.push_back(fromFilter(vm, f));
  return Value(vm.newArray(items));
}

Value clipFiltersSet(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  Object* a = call.arg(0).object();
  // Assigning anything but an array is ignored and the clip keeps the filters it has.
  if (!c || !a || a->kind != ObjectKind::Array) return Value();
  std::vector<swf::Filter> list;
  for (const Value& e : elementsOf(vm, a)) {
    // A new one for each element, so settings one kind leaves unset do not carry over from the
    // element before.
    swf::Filter f;
    // Elements that cannot be drawn are skipped and the others still apply, so the array read back
    // can be shorter than the one set.
    if (toFilter(vm, e.object(), f)) list.push_back(std::move(f));
  }
  // Hands over the complete list in place of the old one; an empty array gives an empty list.
  vm.host().setFilters(c, std::move(list));
  return Value();
}

}  // namespace

// Offers toFilter's conversion outside this unnamed namespace. When it returns false, f is as the
// caller passed it, since nothing is written before the class is known.
bool filterOf(Vm& vm, const Value& v, swf::Filter& f) { return toFilter(vm, v.object(), f); }

void installFilters(Vm& vm) {
  // For movies below version 6 neither the package's classes nor the clip's filters property is
  // set up.
  if (vm.version() < 6) return;
  Object* pkg = flashPackage(vm, "filters");
  Object* base = defineScriptClass(vm, pkg, "BitmapFilter", bitmapFilterConstructor, 0);
  Object* baseProto = vm.get(Value(base), "prototype").object();
  // Defined once on the base prototype; each filter inherits it through the prototype made below.
  vm.defineNative(baseProto, "clone", bitmapFilterClone);
  for (std::size_t i = 0; i < filters().size(); ++i) {
    const Filter& f = filters()[i];
    // The prototype is a BitmapFilter made by the class, without a constructor of its own.
    Object* proto = vm.newObject(baseProto);
    vm.define(proto, "__constructor__", Value(base), kDontEnum | kVersion6);
    // A separate function object for each class although the native code is the same:
    // filterOfConstructor tells the classes apart by this object's identity.
    Object* ctor = vm.newNative(filterConstructor);
    vm.define(ctor, "prototype", Value(proto), kDontEnum | kDontDelete);
    vm.define(pkg, f.name, Value(ctor));
    for (std::size_t j = 0; j < f.fields.size(); ++j) {
      Property& p = proto->props.add(f.fields[j].name);
      // Packed the way fieldOf takes it apart. The field index has eight bits, so a filter can
      // have at most 256 fields.
      double key = static_cast<double>(i << 8 | j);
      // The key sits on the function object, so one pair of native functions serves all the
      // settings of the filters.
      p.getter = vm.newNative(fieldGet);
      p.getter->primitive = Value(key);
      p.setter = vm.newNative(fieldSet);
      p.setter->primitive = Value(key);
      p.flags = kVersion8;  // as with ColorTransform, older movies do not see the accessors
    }
  }
  // The MovieClip prototype must exist by now, or clips get no filters property.
  if (Object* clipProto = vm.protos().movieClip) {
    Property& p = clipProto->props.add("filters");
    p.getter = vm.newNative(clipFiltersGet);
    p.setter = vm.newNative(clipFiltersSet);
    p.flags = kDontEnum | kDontDelete | kVersion8;
  }
}

}  // namespace engine::script
