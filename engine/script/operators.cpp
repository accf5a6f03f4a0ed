#include "engine/script/operators.h"

#include <cmath>

#include "engine/script/text.h"

namespace engine::script {

// Each side is converted once (valueOf; toString for a date). A side that
// stays an object is then converted again as a string or a number.
Value add(Vm& vm, const Value& a, const Value& b) {
  Value pa = vm.toPrimitive(a);
  Value pb = vm.toPrimitive(b);
  auto stillObject = [](const Value& p) { return p.isObject() && p.object()->kind != ObjectKind::Clip; };
  if (pa.isString() || pb.isString()) {
    std::string x = vm.toString(stillObject(pa) ? a : pa);
    std::string y = vm.toString(stillObject(pb) ? b : pb);
    return Value(vm.clampString(x + y));
  }
  double x = stillObject(pa) ? vm.toNumber(a) : vm.toNumber(pa);
  double y = stillObject(pb) ? vm.toNumber(b) : vm.toNumber(pb);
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

bool looseEquals(Vm& vm, const Value& a, const Value& b) {
  if (a.type() == b.type()) return strictEquals(a, b);
  if (a.isNullish() || b.isNullish()) return a.isNullish() && b.isNullish();
  if (a.isBoolean()) return looseEquals(vm, Value(a.boolean() ? 1 : 0), b);
  if (b.isBoolean()) return looseEquals(vm, a, Value(b.boolean() ? 1 : 0));
  if (a.isObject() || b.isObject()) {
    Value pa = vm.toPrimitive(a), pb = vm.toPrimitive(b);
    if (pa.isObject() || pb.isObject()) return pa.isObject() && pb.isObject() && pa.object() == pb.object();
    return looseEquals(vm, pa, pb);
  }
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
