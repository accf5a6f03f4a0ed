// ContextMenu and ContextMenuItem, the player's own script classes: plain
// objects describing the right-click menu. No menu is shown by this player,
// so onSelect is never called.
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// The class is reached through Array.prototype, not the global name, so a script that replaces
// Array does not change it; with no constructor property there, a native array serves.
Value newArrayByClass(Vm& vm) {
  // As `new Array()` in the player's script: with __constructor__, not a literal.
  const Property* c = vm.protos().array->props.find("constructor", true);
  return c ? vm.construct(c->value, {}) : Value(vm.newArray());
}

Value contextMenuConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  if (!call.construct || !self) return Value();
  Object* items = vm.newObject();
  // The plain object gets a hidden constructor link, so that for-in over builtInItems lists the
  // eight names below and not the link.
  if (const Property* c = vm.protos().object->props.find("constructor", true))
    vm.define(items, "constructor", c->value, kDontEnum | kDontDelete);
  for (const char* name : {"forward_back", "loop", "play", "print", "quality", "rewind", "save", "zoom"})
    vm.set(Value(items), name, Value(true));
  vm.set(Value(self), "builtInItems", Value(items));
  vm.set(Value(self), "customItems", newArrayByClass(vm));
  vm.set(Value(self), "onSelect", call.arg(0));
  return Value(self);
}

// The class is looked up by its global name at each call, so a script's replacement of ContextMenu
// is what gets constructed.
Value contextMenuCopy(Vm& vm, CallInfo& call) {
  Value ctor = vm.get(Value(vm.global()), "ContextMenu");
  Value args[1] = {vm.get(call.thisValue, "onSelect")};
  Value copy = vm.construct(ctor, args);
  if (!copy.isObject()) return copy;
  // The same object is passed on, not a copy: hiding built-in items on one menu shows on the other
  // too.
  vm.set(copy, "builtInItems", vm.get(call.thisValue, "builtInItems"));
  Value items = newArrayByClass(vm);
  if (Object* from = vm.get(call.thisValue, "customItems").object()) {
    for (const Value& item : elementsOf(vm, from)) {
      // Objects are replaced by what their own copy method returns, other values are pushed as
      // they are. The slot starts undefined for an object, so the original item itself does not
      // end up in the new menu.
      Value one[1] = {item.isObject() ? Value() : item};
      if (item.isObject()) vm.callMethod(item, "copy", {}, &one[0]);
      vm.callMethod(items, "push", one);
    }
  }
  vm.set(copy, "customItems", items);
  return copy;
}

Value contextMenuHideBuiltIns(Vm& vm, CallInfo& call) {
  // Changes the existing object in place; a menu whose builtInItems is no object is left alone.
  Object* items = vm.get(call.thisValue, "builtInItems").object();
  if (!items) return Value();
  for (const char* name : {"forward_back", "loop", "play", "print", "quality", "rewind", "save", "zoom"})
    vm.set(Value(items), name, Value(false));
  return Value();
}

Value itemConstructor(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  if (!call.construct || !self) return Value();
  vm.set(Value(self), "caption", call.arg(0));
  vm.set(Value(self), "onSelect", call.arg(1));
  // The defaults depend on the number of arguments, not on their values: an undefined passed on
  // purpose is stored as undefined.
  vm.set(Value(self), "separatorBefore", call.args.size() > 2 ? call.arg(2) : Value(false));
  vm.set(Value(self), "enabled", call.args.size() > 3 ? call.arg(3) : Value(true));
  vm.set(Value(self), "visible", call.args.size() > 4 ? call.arg(4) : Value(true));
  return Value(self);
}

Value itemCopy(Vm& vm, CallInfo& call) {
  Value args[5];
  const char* names[5] = {"caption", "onSelect", "separatorBefore", "enabled", "visible"};
  // The names follow the constructor's argument order. All five are passed, so its defaults do not
  // come into play and a missing property is copied as undefined.
  for (int i = 0; i < 5; ++i) args[i] = vm.get(call.thisValue, names[i]);
  return vm.construct(vm.get(Value(vm.global()), "ContextMenuItem"), args);
}

}  // namespace

void installContextMenu(Vm& vm) {
  Object* g = vm.global();
  constexpr std::uint16_t kHidden = kDontEnum | kDontDelete;
  Object* menu = defineScriptClass(vm, g, "ContextMenu", contextMenuConstructor);
  Object* mp = vm.get(Value(menu), "prototype").object();
  defineMethodWithPrototype(vm, mp, "copy", contextMenuCopy, kHidden);
  defineMethodWithPrototype(vm, mp, "hideBuiltInItems", contextMenuHideBuiltIns, kHidden);
  Object* item = defineScriptClass(vm, g, "ContextMenuItem", itemConstructor);
  Object* ip = vm.get(Value(item), "prototype").object();
  defineMethodWithPrototype(vm, ip, "copy", itemCopy, kHidden);
  // The classes came with Flash 7; older movies find their prototypes hidden.
  if (vm.version() <= 6) {
    // Done last, once the methods are on the prototypes.
    addFlagsToAll(mp, kVersion7);
    addFlagsToAll(ip, kVersion7);
  }
}

}  // namespace engine::script
