#include <cmath>
#include <limits>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

double arg(Vm& vm, CallInfo& call, std::size_t i) { return numberArg(vm, call, i, std::nan("")); }

template <double (*F)(double)>
Value unary(Vm& vm, CallInfo& call) {
  return Value(F(arg(vm, call, 0)));
}

double roundHalfUp(double x) { return std::floor(x + 0.5); }

Value mathAtan2(Vm& vm, CallInfo& call) { return Value(std::atan2(arg(vm, call, 0), arg(vm, call, 1))); }
Value mathPow(Vm& vm, CallInfo& call) { return Value(std::pow(arg(vm, call, 0), arg(vm, call, 1))); }

Value mathMax(Vm& vm, CallInfo& call) {
  double best = -std::numeric_limits<double>::infinity();
  for (const Value& v : call.args) {
    double n = vm.toNumber(v);
    if (std::isnan(n)) return Value(n);
    best = std::max(best, n);
  }
  return Value(best);
}

Value mathMin(Vm& vm, CallInfo& call) {
  double best = std::numeric_limits<double>::infinity();
  for (const Value& v : call.args) {
    double n = vm.toNumber(v);
    if (std::isnan(n)) return Value(n);
    best = std::min(best, n);
  }
  return Value(best);
}

Value mathRandom(Vm& vm, CallInfo&) { return Value(vm.randomNext() / 4294967296.0); }

}  // namespace

void installMath(Vm& vm) {
  Object* math = vm.newObject();
  vm.define(vm.global(), "Math", Value(math), kDontEnum);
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
