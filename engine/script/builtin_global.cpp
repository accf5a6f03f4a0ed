/*
 * Gives scripts their global functions: number parsing and tests, text escaping, timers and
 * property flags. installGlobals binds them to the Vm's global object; from then on the Vm calls
 * them with a CallInfo, and they convert their own arguments and hand back a Value, an empty
 * Value() meaning no result. They keep no state here: timers go to the Vm's interval list, and
 * flags are changed in place on the object passed in. Several results depend on the movie's
 * version, which is read from the Vm at call time.
 */
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/script/builtins.h"
#include "engine/script/text.h"

namespace engine::script {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Anything that is no digit gives 99, above the largest radix of 36, so a caller needs just one
// test, digitValue(c) < radix, to reject both foreign characters and digits too big for the base.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Needs i <= s.size(), since compare throws beyond that; a remainder shorter than two characters
// simply compares unequal.
bool isHexPrefix(const std::string& s, std::size_t i) {
  return s.compare(i, 2, "0x") == 0 || s.compare(i, 2, "0X") == 0;
}

// parseInt as Flash reads it: "0x" at the very start means hexadecimal
// whatever the radix (a sign may come after it); a leading zero followed by
// octal digits only means octal.
Value parseIntFn(Vm& vm, CallInfo& call) {
  std::string s = vm.toString(call.arg(0));
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  // Leading white space switches off both prefixes: " 0x11" reads as 0, stopping at the x, and "
  // 010" as 10 rather than 8.
  bool spaced = i > 0;
  double r = numberArg(vm, call, 1, 0);
  // Radix 0 stands for "not given" and is settled below by the prefix. NaN must be caught first
  // because converting it to int is undefined.
  int radix = std::isnan(r) ? 0 : static_cast<int>(r);
  bool negative = false;
  // Steps over one sign at most; without a sign, i and negative stay as they are.
  auto sign = [&] {
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  };
  if (!spaced && isHexPrefix(s, i)) {
    // The prefix goes even when a radix is given: parseInt("0x11", 8) is 9.
    i += 2;
    if (radix == 0) radix = 16;
    sign();
  } else {
    // Noted before sign() moves i, because the check below has to look for "0x" behind the sign.
    bool signed_ = i < s.size() && (s[i] == '-' || s[i] == '+');
    sign();
    // "-0x2" reads as nothing in any radix, " -0x2" as -0.
    if (signed_ && !spaced && isHexPrefix(s, i)) return Value(std::nan(""));
    if (radix == 0) {
      // Needs a second character and octal digits right to the end: "017" is 15, while "018" is
      // decimal 18 and "0" is plain 0. The search starts at i, behind any sign, so "-017" is -15.
      bool octal = !spaced && i + 1 < s.size() && s[i] == '0' &&
                   s.find_first_not_of("01234567", i) == std::string::npos;
      radix = octal ? 8 : 10;
    }
  }
  // Tested after the prefix has been handled, so a bad explicit radix gives NaN even for text that
  // starts with "0x".
  if (radix < 2 || radix > 36) return Value(std::nan(""));
  double v = 0;
  std::size_t start = i;
  // Stops at the first character that is no digit in this radix, so "12px" gives 12. The sum is a
  // double: long input loses precision instead of wrapping round.
  for (; i < s.size() && digitValue(s[i]) < radix; ++i) v = v * radix + digitValue(s[i]);
  if (i == start) return Value(std::nan(""));
  return Value(negative ? -v : v);
}

// Measures the longest decimal number at the start of the text by hand and gives strtod just that
// piece, so trailing text as in "3.5em" does no harm.
Value parseFloatFn(Vm& vm, CallInfo& call) {
  if (call.args.empty()) return Value();
  std::string s = vm.toString(call.arg(0));
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  // The terminating zero of c_str() stops each loop below, which is why none of them checks the
  // length.
  const char* begin = s.c_str() + i;
  // strtod would also read hexadecimal and "inf"; Flash reads decimal only.
  std::size_t n = 0;
  if (begin[n] == '+' || begin[n] == '-') ++n;
  // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." and "-" end
  // as NaN.
  std::size_t digits = 0;
  while (begin[n] >= '0' && begin[n] <= '9') ++n, ++digits;
  if (begin[n] == '.') {
    ++n;
    while (begin[n] >= '0' && begin[n] <= '9') ++n, ++digits;
  }
  if (!digits) return Value(std::nan(""));
  if (begin[n] == 'e' || begin[n] == 'E') {
    // The exponent is looked at ahead of n and joins the number only once a digit is found: "1e+"
    // stays 1, "1e+2" gives 100.
    std::size_t e = n + 1;
    if (begin[e] == '+' || begin[e] == '-') ++e;
    if (begin[e] >= '0' && begin[e] <= '9') {
      n = e;
      while (begin[n] >= '0' && begin[n] <= '9') ++n;
    }
  }
  return Value(std::strtod(std::string(begin, n).c_str(), nullptr));
}

Value isNaNFn(Vm& vm, CallInfo& call) { return Value(std::isnan(vm.toNumber(call.arg(0)))); }
Value isFiniteFn(Vm& vm, CallInfo& call) { return Value(std::isfinite(vm.toNumber(call.arg(0)))); }

Value escapeFn(Vm& vm, CallInfo& call) {
  static const char hex[] = "0123456789ABCDEF";
  std::string s = vm.toString(call.arg(0)), out;
  // The bytes must be unsigned: with a signed char, a byte above 127 would give a negative index
  // into hex. Text is escaped byte by byte, so a space (32) becomes %20 and a character of several
  // bytes becomes several escapes.
  for (unsigned char c : s) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return Value(vm.clampString(std::move(out)));
}

Value unescapeFn(Vm& vm, CallInfo& call) {
  std::string s = vm.toString(call.arg(0)), bytes;
  // Flash 5 answers nothing for nothing.
  if (s.empty() && vm.version() < 6) return Value();
  // '+' is a space, as in a query string; %00 ends the text; a % with two
  // characters that are no hex digits makes nothing.
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A % with fewer than two characters behind it takes the other branch and stays in the text as
    // it is.
    if (s[i] == '%' && i + 2 < s.size()) {
      if (digitValue(s[i + 1]) < 16 && digitValue(s[i + 2]) < 16) {
        // "%41" gives 4 * 16 + 1 = 65, the letter A.
        char c = static_cast<char>(digitValue(s[i + 1]) * 16 + digitValue(s[i + 2]));
        if (c == 0) break;
        // Before Flash 6 an escaped byte is a character of its own (Latin-1).
        if (vm.version() < 6) bytes += fromCodeUnit(static_cast<unsigned char>(c));
        else bytes += c;
      }
      // Together with the loop's ++i this passes all three characters, also when they were no
      // valid escape.
      i += 2;
    } else {
      bytes += s[i] == '+' ? ' ' : s[i];
    }
  }
  // From Flash 6 the bytes are decoded together at the end, because one character may be spread
  // over several escapes.
  if (vm.version() < 6) return Value(bytes);
  return Value(decodeFlashUtf8(bytes));
}

// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...)
Value startTimer(Vm& vm, CallInfo& call, bool once) {
  Object* first = call.arg(0).object();
  if (!first) return Value();
  // A function followed by a string also counts as the method form, so setInterval(f, "100") looks
  // for its delay at index 2, finds none and starts nothing.
  bool isMethod = !first->isFunction() || call.arg(1).isString();
  std::size_t msAt = isMethod ? 2 : 1;
  if (call.args.size() <= msAt) return Value();
  // Whatever follows the delay is passed to the callback. The size check above guarantees that
  // msAt + 1 is at most the end; for (obj, "tick", 50, "a") the list is just "a".
  std::vector<Value> args(call.args.begin() + static_cast<std::ptrdiff_t>(msAt + 1), call.args.end());
  double ms = vm.toNumber(call.args[msAt]);
  int id = isMethod ? vm.addInterval(Value(), call.arg(0), vm.toString(call.arg(1)), std::move(args), ms, once)
                    : vm.addInterval(call.arg(0), Value(), std::string(), std::move(args), ms, once);
  // An id of 0 means that no timer was made, and the script gets no value.
  return id ? Value(id) : Value();
}

Value setIntervalFn(Vm& vm, CallInfo& call) { return startTimer(vm, call, false); }
Value setTimeoutFn(Vm& vm, CallInfo& call) { return startTimer(vm, call, true); }

Value clearIntervalFn(Vm& vm, CallInfo& call) {
  vm.removeInterval(static_cast<int>(toInt32(vm.toNumber(call.arg(0)))));
  return Value();
}

Value asSetPropFlags(Vm& vm, CallInfo& call) {
  Object* o = call.arg(0).object();
  if (!o) return Value();
  auto set = static_cast<std::uint16_t>(toInt32(numberArg(vm, call, 2, 0)));
  auto clear = static_cast<std::uint16_t>(toInt32(numberArg(vm, call, 3, 0)));
  // Clears before it sets, so a bit named in both masks ends up set: flags 5 with clear 4 and set
  // 2 become 3.
  auto apply = [&](Property& p) { p.flags = static_cast<std::uint16_t>((p.flags & ~clear) | set); };
  // A built-in length is not among the props and keeps its flags in a field of its own, so it
  // needs the same change made separately.
  auto applyToLength = [&] { o->lengthFlags = static_cast<std::uint16_t>((o->lengthFlags & ~clear) | set); };
  const Value& names = call.arg(1);
  // null in place of the names means all properties of the object.
  if (names.isNull()) {
    for (Property& p : o->props.all()) apply(p);
    if (o->hasBuiltinLength()) applyToLength();
    return Value();
  }
  std::vector<std::string> list;
  if (Object* a = names.object(); a && a->kind == ObjectKind::Array) {
    for (const Value& v : elementsOf(vm, a)) list.push_back(vm.toString(v));
  } else {
    // Names are split at commas and not trimmed: "a, b" yields "a" and " b".
    std::string s = vm.toString(names);
    std::size_t from = 0;
    for (std::size_t comma; (comma = s.find(',', from)) != std::string::npos; from = comma + 1)
      list.push_back(s.substr(from, comma - from));
    // The piece after the last comma, or the whole text if it has none.
    list.push_back(s.substr(from));
  }
  for (const std::string& n : list) {
    // Looks at the object's own properties; a name it doesn't have is passed over without an
    // error.
    if (Property* p = o->props.find(n, vm.caseSensitive())) apply(*p);
    else if (n == "length" && o->hasBuiltinLength()) applyToLength();
  }
  return Value();
}

Value updateAfterEvent(Vm& vm, CallInfo&) {
  vm.host().updateAfterEvent();
  return Value();
}

}  // namespace

void installGlobals(Vm& vm) {
  Object* g = vm.global();
  vm.defineNative(g, "parseInt", parseIntFn);
  vm.defineNative(g, "parseFloat", parseFloatFn);
  vm.defineNative(g, "isNaN", isNaNFn);
  vm.defineNative(g, "isFinite", isFiniteFn);
  vm.defineNative(g, "escape", escapeFn);
  vm.defineNative(g, "unescape", unescapeFn);
  vm.defineNative(g, "setInterval", setIntervalFn);
  vm.defineNative(g, "setTimeout", setTimeoutFn);
  vm.defineNative(g, "clearInterval", clearIntervalFn);
  // Reads back the function just defined, so both names share one value; clearInterval has to be
  // defined before this line.
  vm.define(g, "clearTimeout", vm.get(Value(g), "clearInterval"), kDontEnum | kDontDelete);
  vm.defineNative(g, "ASSetPropFlags", asSetPropFlags);
  vm.defineNative(g, "updateAfterEvent", updateAfterEvent);
  defineConstant(vm, g, "NaN", Value(std::numeric_limits<double>::quiet_NaN()));
  defineConstant(vm, g, "Infinity", Value(std::numeric_limits<double>::infinity()));
  // The player's own start-up script leaves a global variable o behind.
  vm.define(g, "o", Value::null(), kDontEnum);
}

}  // namespace engine::script
