/*
 * Holds the helpers that the built-in classes are set up with, and the one call that installs them
 * all. Some define classes, constants, getters and methods on script objects; others read
 * arguments, arrays and clip paths for native functions. Properties kept in native slots share one
 * getter and one setter, which learn the class and slot from a number stored on the function
 * object itself. makeNativeInstance gives an object the class tag and slots that those accessors
 * check.
 */
#include "engine/script/builtins.h"

namespace engine::script {

Object* defineClass(Vm& vm, std::string_view name, NativeFunction constructor, Object* prototype) {
  Object* c = vm.newNative(constructor, prototype);
  vm.define(vm.global(), name, Value(c), kDontEnum);
  return c;
}

void defineConstant(Vm& vm, Object* on, std::string_view name, const Value& value) {
  vm.define(on, name, value, kDontEnum | kDontDelete | kReadOnly);
}

void defineGetter(Vm& vm, Object* on, std::string_view name, NativeFunction getter) {
  Property& p = on->props.add(std::string(name));
  p.getter = vm.newNative(getter);
  p.flags = kDontEnum | kDontDelete;
}

// Covers only the properties present now; ones added later keep their own flags.
void addFlagsToAll(Object* o, std::uint16_t flags) {
  for (Property& p : o->props.all()) p.flags = static_cast<std::uint16_t>(p.flags | flags);
}

Object* defineMethodWithPrototype(Vm& vm, Object* on, std::string_view name, NativeFunction fn, std::uint16_t flags) {
  Object* f = vm.newNative(fn, vm.newObject());
  vm.define(on, name, Value(f), flags);
  return f;
}

// Finds or creates both the flash object and the named package in it, so callers can ask in any
// order and share the result.
Object* flashPackage(Vm& vm, std::string_view name) {
  Object* g = vm.global();
  const Property* found = g->props.find("flash", true);
  Object* flash = found ? found->value.object() : nullptr;
  if (!flash) {
    flash = vm.newObject();
    // Only SWF 8 movies see the package at first.
    vm.define(g, "flash", Value(flash), kDontEnum | kVersion8);
  }
  const Property* inside = flash->props.find(name, true);
  Object* pkg = inside ? inside->value.object() : nullptr;
  if (!pkg) {
    pkg = vm.newObject();
    vm.define(flash, name, Value(pkg));
  }
  return pkg;
}

Object* defineScriptClass(Vm& vm, Object* on, std::string_view name, NativeFunction constructor,
                          std::uint16_t flags) {
  Object* proto = vm.newObject();
  Object* c = vm.newNative(constructor, proto);
  vm.define(on, name, Value(c), flags);
  return c;
}

namespace {

Value slotGet(Vm&, CallInfo& call) {
  Object* self = call.thisObject();
  // The top bit only matters to the setter, so it is masked off. What remains is the class in the
  // upper half and the slot in the lower 16 bits.
  auto key = static_cast<std::uint32_t>(call.callee ? call.callee->primitive.number() : 0) & 0x7FFFFFFFu;
  std::size_t slot = key & 0xFFFF;
  // The class must match before the slot is read, as a script can call the getter on another kind
  // of object.
  if (!self || self->nativeClass != key >> 16 || slot >= self->slots.size()) return Value();
  return self->slots[slot];
}

Value slotSet(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  auto key = static_cast<std::uint32_t>(call.callee ? call.callee->primitive.number() : 0);
  bool numeric = key & 0x80000000u;
  key &= 0x7FFFFFFFu;
  std::size_t slot = key & 0xFFFF;
  if (self && self->nativeClass == key >> 16 && slot < self->slots.size())
    self->slots[slot] = numeric ? Value(vm.toNumber(call.arg(0))) : call.arg(0);
  return Value();
}

}  // namespace

void defineSlotProperty(Vm& vm, Object* proto, std::string_view name, std::uint16_t cls, std::size_t slot,
                        bool numeric) {
  // Class 5 and slot 2 give 0x50002, or 327682. The class is limited to 15 bits, which leaves the
  // top bit free for the numeric mark.
  std::uint32_t bits = (static_cast<std::uint32_t>(cls) & 0x7FFF) << 16 | (slot & 0xFFFF);
  // A double holds every 32-bit integer exactly, so the key survives being stored as a script
  // number.
  double key = static_cast<double>(bits | (numeric ? 0x80000000u : 0));
  Property& p = proto->props.add(std::string(name));
  p.getter = vm.newNative(slotGet);
  p.getter->primitive = Value(key);
  p.setter = vm.newNative(slotSet);
  p.setter->primitive = Value(key);
}

// Replaces existing slots and sets their number to that of the defaults.
void makeNativeInstance(Object* o, std::uint16_t cls, std::span<const Value> defaults) {
  o->nativeClass = cls;
  o->slots.assign(defaults.begin(), defaults.end());
}

Object* nativeInstance(const CallInfo& call, std::uint16_t cls) {
  Object* o = call.thisObject();
  return o && o->nativeClass == cls ? o : nullptr;
}

// Also checks that the clip still exists, as a script can hold the object of one that is gone.
ClipId clipOfThis(Vm& vm, const CallInfo& call) {
  Object* o = call.thisObject();
  return o && o->kind == ObjectKind::Clip && vm.host().exists(o->clip) ? o->clip : kNoClip;
}

// An undefined argument counts as missing and gives the fallback; null is converted like other
// values.
double numberArg(Vm& vm, const CallInfo& call, std::size_t i, double fallback) {
  return i < call.args.size() && !call.args[i].isUndefined() ? vm.toNumber(call.args[i]) : fallback;
}

std::vector<Value> elementsOf(Vm& vm, Object* array) {
  std::vector<Value> out;
  if (!array) return out;
  std::uint32_t n = vm.arrayLength(array);
  // The length is charged before memory is reserved, so a huge array is refused up front with an
  // empty result.
  if (!vm.charge(n)) return out;
  out.reserve(n);
  for (std::uint32_t i = 0; i < n && !vm.failed(); ++i) out.push_back(vm.element(array, i));
  return out;
}

// Walks from level 0 and accepts dots and slashes alike: "_root.a/b" skips _root, then gets a and
// then b from it. An empty path gives level 0 itself.
Object* clipAtPath(Vm& vm, std::string_view path) {
  Object* cur = vm.clipObject(vm.host().level(0));
  std::size_t i = 0;
  while (cur && i < path.size()) {
    std::size_t j = path.find_first_of("./", i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view name = path.substr(i, j - i);
    // Empty parts, as between two slashes, stay on the current object. _level0 is skipped only at
    // the very start.
    if (!name.empty() && name != "_root" && !(i == 0 && name == "_level0")) cur = vm.get(Value(cur), name).object();
    i = j + 1;
  }
  return cur && cur->kind == ObjectKind::Clip ? cur : nullptr;
}

void installBuiltins(Vm& vm) {
  installFunction(vm);
  installObject(vm);
  installArray(vm);
  installString(vm);
  installNumberAndBoolean(vm);
  installMath(vm);
  installDate(vm);
  installGlobals(vm);
  installMovieClip(vm);
  installError(vm);
  installBroadcasters(vm);
  installColor(vm);
  installSound(vm);
  installAsNative(vm);
  installGeom(vm);
  installFilters(vm);
  installBlendMode(vm);
  installServices(vm);
  installContextMenu(vm);
  installXml(vm);
  installMovieClipLoader(vm);
  installClipSpace(vm);
  installSystem(vm);
  installTextFormat(vm);
  installTextField(vm);
  installBitmapData(vm);
}

}  // namespace engine::script
