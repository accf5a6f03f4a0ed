/*
 * Builds the script's Math object. installMath fills it with native functions and constants; the
 * functions of one number share the template unary, and max and min share minMax. Arguments pass
 * through arg, which turns a missing one into NaN, and the results follow Flash where the C++
 * library differs. Nothing is stored between calls here; random numbers come from the Vm.
 */
#include <cmath>
#include <limits>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// A missing argument is NaN; a given undefined converts as usual (0 before
// Flash 7).
double arg(Vm& vm, CallInfo& call, std::size_t i) { return i < call.args.size() ? vm.toNumber(call.args[i]) : std::nan(""); }

// Every argument is converted, even those the function does not use.
template <double (*F)(double)>
Value unary(Vm& vm, CallInfo& call) {
  // The first argument is converted first and the rest left to right, since a conversion may have
  // effects a script can see; the loop ends once the Vm has failed.
  double x = arg(vm, call, 0);
  for (std::size_t i = 1; i < call.args.size() && !vm.failed(); ++i) arg(vm, call, i);
  return Value(F(x));
}

// Halves go up, towards positive infinity: 2.5 gives 3 and -2.5 gives -2, where std::round would
// give -3.
double roundHalfUp(double x) { return std::floor(x + 0.5); }

Value mathAtan2(Vm& vm, CallInfo& call) {
  // Held in a variable so that y is converted before x; C++ leaves the order of two arguments in
  // one call open.
  double y = arg(vm, call, 0);
  return Value(std::atan2(y, arg(vm, call, 1)));
}
Value mathPow(Vm& vm, CallInfo& call) {
  double x = arg(vm, call, 0);
  double y = arg(vm, call, 1);
  // An infinite base gives NaN in Flash.
  if (std::isinf(x) && y != 0) return Value(std::nan(""));
  // With an exponent of 0 the result is 1 for an infinite base too, as std::pow defines it.
  return Value(std::pow(x, y));
}

// min and max compare their first two arguments only: one alone is NaN.
Value minMax(Vm& vm, CallInfo& call, bool max) {
  // Without arguments the result is the neutral value: -Infinity for max, Infinity for min.
  if (call.args.empty()) return Value(max ? -HUGE_VAL : HUGE_VAL);
  double a = arg(vm, call, 0);
  double b = arg(vm, call, 1);
  // Converted and then dropped: max(1, 2, 9) is 2.
  for (std::size_t i = 2; i < call.args.size() && !vm.failed(); ++i) arg(vm, call, i);
  // NaN needs its own test, because comparisons with it are false and std::max(1, NaN) would
  // return 1.
  if (std::isnan(a) || std::isnan(b)) return Value(std::nan(""));
  return Value(max ? std::max(a, b) : std::min(a, b));
}

Value mathMax(Vm& vm, CallInfo& call) { return minMax(vm, call, true); }
Value mathMin(Vm& vm, CallInfo& call) { return minMax(vm, call, false); }

Value mathRandom(Vm& vm, CallInfo&) { return Value(vm.randomUnit()); }

}  // namespace

void installMath(Vm& vm) {
  Object* math = vm.newObject();
  vm.define(vm.global(), "Math", Value(math), kDontEnum);
  // The cmath names are overloaded; the template's parameter type, double (*)(double), selects the
  // right overload.
  vm.defineNative(math, "abs", unary<std::fabs>);
  vm.defineNative(math, "acos", unary<std::acos>);
  vm.defineNative(math, "asin", unary<std::asin>);
  vm.defineNative(math, "atan", unary<std::atan>);
  vm.defineNative(math, "ceil", unary<std::ceil>);
  vm.defineNative(math, "cos", unary<std::cos>);
  vm.defineNative(math, "exp", unary<std::exp>);
  vm.defineNative(math, "floor", unary<std::floor>);
  vm.defineNative(math, "log", unary<std::log>);
  vm.defineNative(math, "round", unary<roundHalfUp>);
  vm.defineNative(math, "sin", unary<std::sin>);
  vm.defineNative(math, "sqrt", unary<std::sqrt>);
  vm.defineNative(math, "tan", unary<std::tan>);
  vm.defineNative(math, "atan2", mathAtan2);
  vm.defineNative(math, "pow", mathPow);
  vm.defineNative(math, "max", mathMax);
  vm.defineNative(math, "min", mathMin);
  vm.defineNative(math, "random", mathRandom);
  defineConstant(vm, math, "E", Value(2.718281828459045));
  defineConstant(vm, math, "LN10", Value(2.302585092994046));
  defineConstant(vm, math, "LN2", Value(0.6931471805599453));
  defineConstant(vm, math, "LOG10E", Value(0.4342944819032518));
  defineConstant(vm, math, "LOG2E", Value(1.4426950408889634));
  defineConstant(vm, math, "PI", Value(3.141592653589793));
  defineConstant(vm, math, "SQRT1_2", Value(0.7071067811865476));
  defineConstant(vm, math, "SQRT2", Value(1.4142135623730951));
}

}  // namespace engine::script
