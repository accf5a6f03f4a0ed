// Selection.getFocus and setFocus: which clip or field has the keyboard's
// focus. Moving it tells the one losing it (onKillFocus), the one taking it
// (onSetFocus) and then Selection's listeners (onSetFocus(from, to)).
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// The focus is kept as the clip object in the Selection object's one slot.
Object* focusHolder(Vm& vm) {
  const Property* p = vm.global()->props.find("Selection", true);
  Object* s = p ? p->value.object() : nullptr;
  if (s && s->slots.empty()) s->slots.resize(1);
  return s;
}

Object* focused(Vm& vm) {
  Object* s = focusHolder(vm);
  Object* f = s ? s->slots[0].object() : nullptr;
  return f && f->kind == ObjectKind::Clip && vm.host().exists(f->clip) ? f : nullptr;
}

// A field takes the focus; a clip from version 6, when focusEnabled says so.
bool focusable(Vm& vm, Object* o) {
  ClipKind kind = vm.host().kind(o->clip);
  if (kind == ClipKind::TextField) return true;
  return vm.version() >= 6 && kind == ClipKind::MovieClip && vm.toBoolean(vm.get(Value(o), "focusEnabled"));
}

void tell(Vm& vm, const Value& o, std::string_view handler, std::span<const Value> args) {
  Value fn = vm.get(o, handler);
  if (fn.object() && fn.object()->isFunction()) vm.call(fn, o, args);
}

Value getFocus(Vm& vm, CallInfo&) {
  Object* f = focused(vm);
  return f ? Value(vm.targetPath(f->clip, false)) : Value::null();
}

Value setFocus(Vm& vm, CallInfo& call) {
  const Value& arg = call.arg(0);
  Object* to = nullptr;
  if (arg.isString()) to = clipAtPath(vm, arg.string());
  else if (Object* o = arg.object(); o && o->kind == ObjectKind::Clip) to = vm.resolveClip(o);
  if (!arg.isNullish() && (!to || !focusable(vm, to))) return Value(false);
  Object* from = focused(vm);
  if (from == to) return Value(true);
  Value fromValue = from ? Value(from) : Value::null(), toValue = to ? Value(to) : Value::null();
  Value told[1] = {toValue};
  if (from) tell(vm, fromValue, "onKillFocus", told);
  if (Object* s = focusHolder(vm)) s->slots[0] = to ? Value(to) : Value();
  told[0] = fromValue;
  if (to) tell(vm, toValue, "onSetFocus", told);
  if (Object* s = focusHolder(vm)) {
    Value message[3] = {Value("onSetFocus"), fromValue, toValue};
    tell(vm, Value(s), "broadcastMessage", message);
  }
  return Value(true);
}

}  // namespace

void installSelectionFocus(Vm& vm, Object* selection) {
  vm.defineNative(selection, "getFocus", getFocus, kDontEnum | kDontDelete);
  vm.defineNative(selection, "setFocus", setFocus, kDontEnum | kDontDelete);
}

}  // namespace engine::script
