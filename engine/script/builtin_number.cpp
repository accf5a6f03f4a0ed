/*
 * Gives scripts the Number and Boolean classes, each able to convert a value when called plainly
 * or to box it when called with new. Both constructors finish in wrap, which makes that choice,
 * and the methods unwrap `this` through primitiveOf, so they accept bare and boxed values alike. A
 * `this` of another type yields undefined rather than an error.
 */
#include <cmath>
#include <limits>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// The object new has already made is retagged in place, which keeps its prototype. A constructing
// call must therefore come with an object as `this`.
Value wrap(CallInfo& call, ObjectKind kind, Value primitive) {
  if (!call.construct) return primitive;
  Object* o = call.thisObject();
  o->kind = kind;
  o->primitive = std::move(primitive);
  return Value(o);
}

Value numberConstructor(Vm& vm, CallInfo& call) {
  // Number() is 0, but Number(undefined) has an argument and goes through toNumber.
  return wrap(call, ObjectKind::Number, Value(call.args.empty() ? 0.0 : vm.toNumber(call.args[0])));
}

Value booleanConstructor(Vm& vm, CallInfo& call) {
  return wrap(call, ObjectKind::Boolean, Value(!call.args.empty() && vm.toBoolean(call.args[0])));
}

// The primitive behind `this` if it is of `type`, wrapped or not.
bool primitiveOf(CallInfo& call, Type type, ObjectKind kind, Value& out) {
  if (call.thisValue.type() == type) {
    out = call.thisValue;
    return true;
  }
  Object* o = call.thisObject();
  if (o && o->kind == kind) {
    out = o->primitive;
    return true;
  }
  return false;
}

Value numberToStringMethod(Vm& vm, CallInfo& call) {
  Value n;
  if (!primitiveOf(call, Type::Number, ObjectKind::Number, n)) return Value();
  double radix = numberArg(vm, call, 0, 10);
  // NaN cannot be cast to int, so it falls back to 10; a radix of 16.7 is cut to 16.
  return Value(numberToString(n.number(), std::isnan(radix) ? 10 : static_cast<int>(radix)));
}

Value numberValueOf(Vm&, CallInfo& call) {
  Value n;
  return primitiveOf(call, Type::Number, ObjectKind::Number, n) ? n : Value();
}

Value booleanToString(Vm&, CallInfo& call) {
  Value b;
  if (!primitiveOf(call, Type::Boolean, ObjectKind::Boolean, b)) return Value();
  return Value(b.boolean() ? "true" : "false");
}

Value booleanValueOf(Vm&, CallInfo& call) {
  Value b;
  return primitiveOf(call, Type::Boolean, ObjectKind::Boolean, b) ? b : Value();
}

}  // namespace

void installNumberAndBoolean(Vm& vm) {
  Object* proto = vm.newObject();
  vm.protos().number = proto;
  Object* ctor = defineClass(vm, "Number", numberConstructor, proto);
  vm.defineNative(proto, "toString", numberToStringMethod);
  vm.defineNative(proto, "valueOf", numberValueOf);
  defineConstant(vm, ctor, "MAX_VALUE", Value(std::numeric_limits<double>::max()));
  // This is the smallest denormal, about 4.9e-324; min() would give the smallest normal double,
  // about 2.2e-308.
  defineConstant(vm, ctor, "MIN_VALUE", Value(std::numeric_limits<double>::denorm_min()));
  defineConstant(vm, ctor, "NaN", Value(std::numeric_limits<double>::quiet_NaN()));
  defineConstant(vm, ctor, "NEGATIVE_INFINITY", Value(-std::numeric_limits<double>::infinity()));
  defineConstant(vm, ctor, "POSITIVE_INFINITY", Value(std::numeric_limits<double>::infinity()));
  // Kept after the constants so that they are covered too.
  addFlagsToAll(ctor, kDontEnum | kDontDelete | kReadOnly);

  Object* bproto = vm.newObject();
  vm.protos().boolean = bproto;
  defineClass(vm, "Boolean", booleanConstructor, bproto);
  vm.defineNative(bproto, "toString", booleanToString);
  vm.defineNative(bproto, "valueOf", booleanValueOf);
}

}  // namespace engine::script
