#include "engine/script/operators.h"

#include <cmath>

#include "engine/script/text.h"

namespace engine::script {

namespace {

bool isClipValue(const Value& v) { return v.isObject() && v.object()->kind == ObjectKind::Clip; }

// The text of a side that stayed an object: a String object gives its own
// text, anything else is asked for toString again.
std::string textOf(Vm& vm, const Value& original, const Value& p) {
  // A valueOf that gives a clip gives its target path.
  if (!p.isObject() || isClipValue(p)) return vm.toString(p);
  Object* o = original.object();
  if (o && o->kind == ObjectKind::String && o->primitive.isString()) return o->primitive.string();
  return vm.toString(original);
}

}  // namespace

// Each side is converted once (valueOf; toString for a date), the right one
// first. A side that stays an object is then converted again as a string or
// a number. A clip stays itself: its target path beside a string, NaN else.
Value add(Vm& vm, const Value& a, const Value& b) {
  Value pb = isClipValue(b) ? b : vm.toPrimitive(b);
  Value pa = isClipValue(a) ? a : vm.toPrimitive(a);
  if (pa.isString() || pb.isString()) {
    std::string x = textOf(vm, a, pa);
    std::string y = textOf(vm, b, pb);
    return Value(vm.clampString(x + y));
  }
  double x = vm.toNumber(pa.isObject() && !isClipValue(pa) ? a : pa);
  double y = vm.toNumber(pb.isObject() && !isClipValue(pb) ? b : pb);
  return Value(x + y);
}

Value lessThan(Vm& vm, const Value& a, const Value& b) {
  Value pa = vm.toPrimitive(a, Hint::Number);
  Value pb = vm.toPrimitive(b, Hint::Number);
  if (pa.isString() && pb.isString()) return Value(toUtf16(pa.string()) < toUtf16(pb.string()));
  double x = vm.toNumber(pa), y = vm.toNumber(pb);
  if (std::isnan(x) || std::isnan(y)) return Value();
  return Value(x < y);
}

bool strictEquals(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Type::Undefined:
    case Type::Null: return true;
    case Type::Boolean: return a.boolean() == b.boolean();
    case Type::Number: return a.number() == b.number() || a.sameNaN(b);
    case Type::String: return a.string() == b.string();
    case Type::Object: return a.object() == b.object();
  }
  return false;
}

namespace {

bool isClip(const Value& v) { return v.isObject() && v.object()->kind == ObjectKind::Clip; }

// Flash 5 asks every object for its valueOf, even two objects; what stays
// an object is then compared as a number, which asks valueOf once more.
bool looseEquals5(Vm& vm, const Value& a, const Value& b) {
  // The right side is asked first.
  Value pb = b.isObject() && !isClip(b) ? vm.toPrimitive(b, Hint::Number) : b;
  Value pa = a.isObject() && !isClip(a) ? vm.toPrimitive(a, Hint::Number) : a;
  if (pa.isObject() && pb.isObject() && !isClip(pa) && !isClip(pb)) return a.isObject() && a.object() == b.object();
  if (pa.type() == pb.type() && isClip(pa) == isClip(pb)) return strictEquals(pa, pb);
  if (pa.isNullish() && pb.isNullish()) return true;
  if (pa.isObject() || pb.isObject()) {
    // A clip has no number; an object is asked again from the start.
    double x = isClip(pa) ? std::nan("") : vm.toNumber(pa.isObject() ? a : pa);
    double y = isClip(pb) ? std::nan("") : vm.toNumber(pb.isObject() ? b : pb);
    return x == y;
  }
  if (pa.isNullish() || pb.isNullish()) return false;
  return vm.toNumber(pa) == vm.toNumber(pb);
}

}  // namespace

bool looseEquals(Vm& vm, const Value& a, const Value& b) {
  if (vm.version() < 6) return looseEquals5(vm, a, b);
  // A clip is a type of its own here: its valueOf is the clip itself, so it
  // equals no primitive, and an object beside it is asked for its valueOf.
  bool clipA = isClip(a), clipB = isClip(b);
  if (a.type() == b.type() && clipA == clipB) return strictEquals(a, b);
  // An object meets anything else as its valueOf, even beside undefined or
  // null: an object whose valueOf gives undefined equals undefined.
  if ((a.isObject() && !clipA) || (b.isObject() && !clipB)) {
    bool left = a.isObject() && !clipA;
    const Value& other = left ? b : a;
    Value p = vm.toPrimitive(left ? a : b, Hint::Number);
    if (p.isObject()) return other.isObject() && p.object() == other.object();
    return left ? looseEquals(vm, p, b) : looseEquals(vm, a, p);
  }
  if (clipA || clipB) return false;
  if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
  if (a.isBoolean()) return looseEquals(vm, Value(a.boolean() ? 1 : 0), b);
  if (b.isBoolean()) return looseEquals(vm, a, Value(b.boolean() ? 1 : 0));
  return vm.toNumber(a) == vm.toNumber(b);
}

std::string extractSubstring(const std::string& s, double index, double count) {
  std::u16string u = toUtf16(s);
  double first = std::isnan(index) ? 0 : std::trunc(index) - 1;
  if (first < 0) first = 0;
  if (first >= static_cast<double>(u.size())) return "";
  double n = std::isnan(count) ? 0 : std::trunc(count);
  double rest = static_cast<double>(u.size()) - first;
  if (n < 0 || n > rest) n = rest;
  return fromUtf16(std::u16string_view(u).substr(static_cast<std::size_t>(first), static_cast<std::size_t>(n)));
}

const char* clipPropertyName(int index) {
  static const char* const names[] = {
      "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
      "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url",
      "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse"};
  return index >= 0 && index < static_cast<int>(ClipProperty::Count) ? names[index] : "";
}

}  // namespace engine::script
