// Selection's keyboard focus: which clip, button or input field has it, and
// the events a change sends.
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

Value focusValue(Vm& vm, ClipId c) { return c ? Value(vm.clipObject(c)) : Value::null(); }

// Movie clips take focus from version 6 when focusEnabled is set or they act
// as buttons; buttons always, text fields when they are input fields.
bool canTakeFocus(Vm& vm, Object* o) {
  if (!o || o->kind != ObjectKind::Clip || !vm.host().exists(o->clip) || vm.version() < 6) return false;
  Value self(o);
  switch (vm.host().kind(o->clip)) {
    case ClipKind::Button:
      return true;
    case ClipKind::TextField:
      return vm.toString(vm.get(self, "type")) == "input";
    case ClipKind::MovieClip:
      if (vm.toBoolean(vm.get(self, "focusEnabled"))) return true;
      for (const char* handler : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut"})
        if (Object* f = vm.get(self, handler).object(); f && f->isFunction()) return true;
      return false;
  }
  return false;
}

void send(Vm& vm, const Value& to, const char* event, std::span<const Value> args) {
  Value fn = vm.get(to, event);
  if (fn.object() && fn.object()->isFunction()) vm.call(fn, to, args);
}

}  // namespace

Value selectionGetFocus(Vm& vm, CallInfo&) {
  ClipId c = vm.host().focus();
  if (!c || !vm.host().exists(c)) return Value::null();
  return Value(vm.targetPath(c, false));
}

// The one losing focus hears onKillFocus(new) while it still has it; then the
// new one has it and hears onSetFocus(old), and Selection's listeners
// onSetFocus(old, new).
Value selectionSetFocus(Vm& vm, CallInfo& call) {
  const Value& arg = call.arg(0);
  ClipId to = kNoClip;
  if (!arg.isNullish()) {
    // The clip itself, or its target path.
    Object* o = arg.isString() ? clipAtPath(vm, arg.string()) : arg.object();
    if (!canTakeFocus(vm, o)) return Value(false);
    to = o->clip;
  }
  ClipId from = vm.host().focus();
  if (from && !vm.host().exists(from)) from = kNoClip;
  if (from == to) return Value(true);
  Value oldValue = focusValue(vm, from), newValue = focusValue(vm, to);
  if (from) {
    Value args[1] = {newValue};
    send(vm, oldValue, "onKillFocus", args);
  }
  vm.host().setFocus(to);
  if (to) {
    Value args[1] = {oldValue};
    send(vm, newValue, "onSetFocus", args);
  }
  Value selection = vm.get(Value(vm.global()), "Selection");
  if (selection.object()) {
    Value args[3] = {Value("onSetFocus"), oldValue, newValue};
    send(vm, selection, "broadcastMessage", args);
  }
  return Value(true);
}

}  // namespace engine::script
