#include "engine/script/builtins.h"

namespace engine::script {
namespace {

Value objectConstructor(Vm& vm, CallInfo& call) {
  const Value& v = call.arg(0);
  if (v.isObject()) return v;
  // new Object("a") is a plain object; Object("a") wraps the string.
  if (!v.isNullish() && !call.construct) return Value(vm.toObject(v));
  // Called as a function it makes an object without a prototype, which has
  // no valueOf or toString either.
  return call.construct ? call.thisValue : Value(vm.newObject(nullptr));
}

Value objectToString(Vm&, CallInfo& call) {
  Object* o = call.thisObject();
  return Value(o && o->isFunction() ? "[type Function]" : "[object Object]");
}

Value objectValueOf(Vm&, CallInfo& call) { return call.thisValue; }

Value hasOwnProperty(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  if (call.args.empty()) return Value(false);
  std::string name = vm.toString(call.arg(0));
  if (!o) {
    // A primitive's wrapper owns just its links to its class (and before SWF 7,
    // as `new` makes them, its constructor).
    const Value& self = call.thisValue;
    bool wrapped = self.isNumber() || self.isString() || self.isBoolean();
    return Value(wrapped && (name == "__proto__" || (name == "__constructor__" && vm.version() >= 6) ||
                             (name == "constructor" && vm.version() < 7)));
  }
  // Version bits hide a property from lookups, not from this question.
  return Value(vm.hasOwn(o, name) || o->props.find(name, vm.caseSensitive()) != nullptr);
}

Value isPropertyEnumerable(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  if (!o || call.args.empty()) return Value(false);
  const Property* p = o->props.find(vm.toString(call.arg(0)), vm.caseSensitive());
  // Version flags hide a property from lookups, not from this question.
  return Value(p && !(p->flags & kDontEnum));
}

Value isPrototypeOf(Vm&, CallInfo& call) {
  Object* self = call.thisObject();
  Object* o = call.arg(0).object();
  for (int hops = 0; self && o && hops < 256; ++hops) {
    o = o->proto();
    if (o == self) return Value(true);
  }
  return Value(false);
}

Value addProperty(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  Object* getter = call.arg(1).object();
  Object* setter = call.arg(2).object();
  std::string name = vm.toString(call.arg(0));
  if (!o || name.empty() || !getter || !getter->isFunction()) return Value(false);
  // The setter is a function or null (read-only); anything else fails.
  if (!call.arg(2).isNull() && !(setter && setter->isFunction())) return Value(false);
  Property* p = o->props.find(name, vm.caseSensitive());
  if (!p) p = &o->props.add(name);
  if (p->name == "__proto__" && !p->isVirtual()) o->hiddenProto = p->value.object();  // the link stays
  p->value = Value();
  p->getter = getter;
  p->setter = setter && setter->isFunction() ? setter : nullptr;
  return Value(true);
}

// watch(name, callback, data): watching again replaces the callback.
Value watch(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  Object* callback = call.arg(1).object();
  if (!o || call.args.size() < 2 || !callback || !callback->isFunction()) return Value(false);
  std::string name = vm.toString(call.arg(0));
  for (Watcher& w : o->watchers)
    if (vm.sameName(w.name, name)) {
      w.callback = callback;
      w.data = call.arg(2);
      return Value(true);
    }
  if (o->watchers.size() >= 4096) return Value(false);
  o->watchers.push_back(Watcher{name, callback, call.arg(2), false});
  return Value(true);
}

Value unwatch(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  if (!o || call.args.empty()) return Value(false);
  std::string name = vm.toString(call.arg(0));
  for (auto it = o->watchers.begin(); it != o->watchers.end(); ++it)
    if (vm.sameName(it->name, name)) {
      o->watchers.erase(it);
      return Value(true);
    }
  return Value(false);
}

}  // namespace

void installObject(Vm& vm) {
  Object* proto = vm.protos().object;
  Object* ctor = defineClass(vm, "Object", objectConstructor, proto);
  vm.defineNative(proto, "toString", objectToString);
  defineMethodWithPrototype(vm, proto, "toLocaleString", objectToString);
  vm.defineNative(proto, "valueOf", objectValueOf);
  vm.defineNative(proto, "hasOwnProperty", hasOwnProperty, kDontEnum | kDontDelete | kVersion6);
  vm.asNatives[101 << 16 | 5] = hasOwnProperty;
  vm.defineNative(proto, "isPropertyEnumerable", isPropertyEnumerable, kDontEnum | kDontDelete | kVersion6);
  vm.defineNative(proto, "isPrototypeOf", isPrototypeOf, kDontEnum | kDontDelete | kVersion6);
  vm.defineNative(proto, "addProperty", addProperty, kDontEnum | kDontDelete | kVersion6);
  vm.defineNative(proto, "watch", watch, kDontEnum | kDontDelete | kVersion6);
  vm.defineNative(proto, "unwatch", unwatch, kDontEnum | kDontDelete | kVersion6);
  installRegisterClass(vm, ctor);
  addFlagsToAll(ctor, kDontEnum | kDontDelete | kReadOnly);
}

}  // namespace engine::script
