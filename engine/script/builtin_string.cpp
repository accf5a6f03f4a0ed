/*
 * Natives behind the script String class. Methods that look at characters first take `this`
 * through thisText as UTF-16, so offsets and lengths count 16-bit units, and their text results go
 * back through text(). Script numbers are made whole by integerArg and then bounded by clampTo or
 * relative before they index anything; charAt and charCodeAt check the range themselves instead.
 * The work is done on a copy, so the script's own string is untouched. installString ties these
 * functions to the prototype and the constructor.
 */
#include <algorithm>
#include <cmath>

#include "engine/script/builtins.h"
#include "engine/script/text.h"

namespace engine::script {
namespace {

// A String object gives its stored primitive directly, without vm.toString; any other `this` is
// converted, so the methods also work when borrowed by other values.
std::u16string thisText(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  if (o && o->kind == ObjectKind::String) return toUtf16(o->primitive.string());
  return toUtf16(vm.toString(call.thisValue));
}

Value text(std::u16string_view s) { return Value(fromUtf16(s)); }

// NaN becomes 0 and fractions drop toward zero, so -0.5 counts as index 0. Infinities pass
// through, which is why callers bound the result before casting it.
double integerArg(Vm& vm, CallInfo& call, std::size_t i, double fallback) {
  double n = numberArg(vm, call, i, fallback);
  return std::isnan(n) ? 0 : std::trunc(n);
}

// The bounding is done in double because casting an out-of-range double to size_t is undefined. n
// must not be NaN; integerArg sees to that.
std::size_t clampTo(double n, std::size_t size) {
  return n <= 0 ? 0 : static_cast<std::size_t>(std::min(n, static_cast<double>(size)));
}

// Called without `new` this only converts and returns a primitive. With `new` it turns `this` into
// a String object. No argument gives "", not the text of undefined.
Value stringConstructor(Vm& vm, CallInfo& call) {
  std::string s = call.args.empty() ? "" : vm.toString(call.args[0]);
  if (!call.construct) return Value(s);
  Object* o = call.thisObject();
  o->kind = ObjectKind::String;
  // A String object's length is an ordinary property, fixed when it is made.
  vm.define(o, "length", Value(static_cast<double>(utf16Length(s))), kDontEnum | kDontDelete);
  // Moved last, since the length above is still measured from s.
  o->primitive = Value(std::move(s));
  return Value(o);
}

Value stringValueOf(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  if (o && o->kind == ObjectKind::String) return o->primitive;
  return Value(vm.toString(call.thisValue));
}

Value charAt(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  double i = integerArg(vm, call, 0, 0);
  if (i < 0 || i >= static_cast<double>(s.size())) return Value("");
  return text(std::u16string_view(s).substr(static_cast<std::size_t>(i), 1));
}

Value charCodeAt(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  double i = integerArg(vm, call, 0, 0);
  if (i < 0 || i >= static_cast<double>(s.size())) return Value(std::nan(""));
  return Value(static_cast<int>(s[static_cast<std::size_t>(i)]));
}

Value concat(Vm& vm, CallInfo& call) {
  std::string s = fromUtf16(thisText(vm, call));
  // The clamp runs after each argument, not once at the end, so the pieces never pile up
  // unclamped.
  for (const Value& v : call.args) s = vm.clampString(s + vm.toString(v));
  return Value(s);
}

Value indexOf(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  if (call.args.empty()) return Value(-1);
  std::u16string needle = toUtf16(vm.toString(call.arg(0)));
  // A start past the end becomes the length, so an empty needle is still found there:
  // "abc".indexOf("", 9) is 3.
  std::size_t from = clampTo(integerArg(vm, call, 1, 0), s.size());
  std::size_t at = s.find(needle, from);
  return Value(at == std::u16string::npos ? -1.0 : static_cast<double>(at));
}

Value lastIndexOf(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  if (call.args.empty()) return Value(-1);
  std::u16string needle = toUtf16(vm.toString(call.arg(0)));
  double from = integerArg(vm, call, 1, static_cast<double>(s.size()));
  // Tested before the cast: a negative start leaves no position to search, whereas clamping it to
  // 0 would still match at the front.
  if (from < 0) return Value(-1);
  std::size_t at = s.rfind(needle, static_cast<std::size_t>(std::min(from, static_cast<double>(s.size()))));
  return Value(at == std::u16string::npos ? -1.0 : static_cast<double>(at));
}

// A negative offset counts from the end: with size 5, -2 gives 3, while -9 gives -4 and is held at
// 0.
std::size_t relative(double n, std::size_t size) {
  if (n < 0) n += static_cast<double>(size);
  return clampTo(n, size);
}

Value slice(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  if (call.args.empty()) return Value();
  std::size_t a = relative(integerArg(vm, call, 0, 0), s.size());
  std::size_t b = relative(integerArg(vm, call, 1, static_cast<double>(s.size())), s.size());
  // Crossed ends give "", where substring swaps them: "hello".slice(-3, -1) takes 2 to 4, "ll",
  // and slice(3, 1) is empty.
  return b > a ? text(std::u16string_view(s).substr(a, b - a)) : Value("");
}

Value substring(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  if (call.args.empty()) return text(s);
  std::size_t a = clampTo(integerArg(vm, call, 0, 0), s.size());
  std::size_t b = clampTo(integerArg(vm, call, 1, static_cast<double>(s.size())), s.size());
  if (a > b) std::swap(a, b);
  return text(std::u16string_view(s).substr(a, b - a));
}

Value substr(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  if (call.args.empty()) return text(s);
  std::size_t a = relative(integerArg(vm, call, 0, 0), s.size());
  double n = integerArg(vm, call, 1, static_cast<double>(s.size()));
  // A negative length leaves that many units off the end: "hello".substr(1, -1) has 4 units after
  // the start, so it takes 3, "ell".
  if (n < 0) n = std::max(0.0, n + static_cast<double>(s.size() - a));
  return text(std::u16string_view(s).substr(a, clampTo(n, s.size() - a)));
}

Value split(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  std::vector<Value> parts;
  double limit = numberArg(vm, call, 1, 4294967295.0);
  std::size_t max = std::isnan(limit) || limit < 0 ? 0 : static_cast<std::size_t>(std::min(limit, 4294967295.0));
  std::u16string sep = call.arg(0).isUndefined() ? std::u16string() : toUtf16(vm.toString(call.arg(0)));
  // Flash 5 splits at one character only: not at an empty or a longer separator.
  if (call.arg(0).isUndefined() || (sep.size() != 1 && vm.version() < 6)) {
    parts.push_back(text(s));
  } else {
    // The cost is charged by text length before any part is built; a refusal returns undefined
    // instead of an array.
    if (!vm.charge(s.size())) return Value();
    if (sep.empty()) {
      for (std::size_t i = 0; i < s.size() && parts.size() < max; ++i) parts.push_back(text(s.substr(i, 1)));
    } else if (s.empty() && vm.version() >= 6) {
      // The empty string splits into one empty part whatever the limit.
      return Value(vm.newArray(std::vector<Value>{Value("")}));
    } else {
      std::size_t from = 0;
      for (;;) {
        if (parts.size() >= max) break;
        std::size_t at = s.find(sep, from);
        // "a,,b" at "," gives "a", "" and "b". After a trailing separator `from` equals the size,
        // which substr accepts, so "a," ends with an empty part.
        parts.push_back(text(std::u16string_view(s).substr(from, at == std::u16string::npos ? std::u16string::npos : at - from)));
        if (at == std::u16string::npos) break;
        from = at + sep.size();
      }
    }
  }
  // Matters for the unsplit case, which ignores the limit above: a limit of 0 leaves an empty
  // array there too.
  if (parts.size() > max) parts.resize(max);
  return Value(vm.newArray(parts));
}

// Only ASCII and Latin-1 letters change, each by 32. 0xD7 is the multiplication sign, which has no
// case.
char16_t lower(char16_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
  return c;
}

// 0xF7 is the division sign. 0xFF stays as it is because its capital lies outside Latin-1.
char16_t upper(char16_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
  return c;
}

Value toLowerCase(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  for (char16_t& c : s) c = lower(c);
  return text(s);
}

Value toUpperCase(Vm& vm, CallInfo& call) {
  std::u16string s = thisText(vm, call);
  for (char16_t& c : s) c = upper(c);
  return text(s);
}

Value fromCharCode(Vm& vm, CallInfo& call) {
  if (vm.version() < 6) {
    // Flash 5 text is bytes: a code above 255 is its two bytes, and the text
    // ends at the first zero byte.
    std::string out;
    for (const Value& v : call.args) {
      std::uint32_t c = toUint32(vm.toNumber(v)) & 0xFFFF;
      if (c >= 256) {
        if ((c >> 8) == 0) break;
        out += fromCodeUnit(c >> 8);
        c &= 0xFF;
      }
      // Also catches a zero low byte: 0x4142 adds "AB", but 0x4100 adds "A" and ends the text.
      if (c == 0) break;
      out += fromCodeUnit(c);
    }
    return Value(out);
  }
  // Units are gathered before conversion so that a surrogate pair passed as two arguments meets in
  // one string.
  std::u16string s;
  // Flash strings end at a NUL: nothing after a 0 survives.
  for (const Value& v : call.args) {
    auto c = static_cast<char16_t>(toUint32(vm.toNumber(v)) & 0xFFFF);
    if (c == 0) break;
    s += c;
  }
  return text(s);
}

}  // namespace

void installString(Vm& vm) {
  Object* proto = vm.newObject();
  vm.protos().string = proto;
  Object* ctor = defineClass(vm, "String", stringConstructor, proto);
  vm.defineNative(proto, "toString", stringValueOf);
  vm.defineNative(proto, "valueOf", stringValueOf);
  vm.defineNative(proto, "charAt", charAt);
  vm.defineNative(proto, "charCodeAt", charCodeAt);
  vm.defineNative(proto, "concat", concat);
  vm.defineNative(proto, "indexOf", indexOf);
  vm.defineNative(proto, "lastIndexOf", lastIndexOf);
  vm.defineNative(proto, "slice", slice);
  vm.defineNative(proto, "substring", substring);
  vm.defineNative(proto, "substr", substr);
  vm.defineNative(proto, "split", split);
  vm.defineNative(proto, "toLowerCase", toLowerCase);
  vm.defineNative(proto, "toUpperCase", toUpperCase);
  // On the constructor, not the prototype: it reads only its arguments and is called as
  // String.fromCharCode.
  vm.defineNative(ctor, "fromCharCode", fromCharCode);
}

}  // namespace engine::script
