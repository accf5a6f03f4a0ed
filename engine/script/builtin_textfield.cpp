// The TextField class: what scripts' text fields share. Their own
// properties (text, border, ...) the player answers; the format methods
// here go to it through the host.
#include <climits>

#include "engine/script/builtin_textformat.h"
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

ClipId fieldOf(Vm& vm, const CallInfo& call) {
  Object* self = call.thisObject();
  if (!self || self->kind != ObjectKind::Clip || !vm.host().exists(self->clip)) return kNoClip;
  return vm.host().kind(self->clip) == ClipKind::TextField ? self->clip : kNoClip;
}

std::int32_t position(Vm& vm, const Value& v) { return toInt32(vm.toNumber(v)); }

// The characters a format method names: all of them, the one at `args[0]`,
// or [args[0], args[1]).
void range(Vm& vm, std::span<const Value> args, std::int32_t& begin, std::int32_t& end) {
  begin = 0;
  end = INT32_MAX;
  if (args.empty()) return;
  begin = position(vm, args[0]);
  end = args.size() >= 2 ? position(vm, args[1]) : begin == INT32_MAX ? begin : begin + 1;
}

// getTextFormat(), (index) or (begin, end)
Value getTextFormat(Vm& vm, CallInfo& call) {
  ClipId f = fieldOf(vm, call);
  if (!f) return Value();
  std::int32_t begin, end;
  range(vm, call.args.first(std::min<std::size_t>(call.args.size(), 2)), begin, end);
  TextFormatValues values;
  if (!vm.host().textFormat(f, begin, end, values)) return Value();
  return Value(makeTextFormat(vm, values));
}

// setTextFormat(format), (index, format) or (begin, end, format)
Value setTextFormat(Vm& vm, CallInfo& call) {
  ClipId f = fieldOf(vm, call);
  if (!f || call.args.empty()) return Value();
  std::size_t last = std::min<std::size_t>(call.args.size(), 3) - 1;
  Object* format = call.args[last].object();
  if (!format) return Value();
  std::int32_t begin, end;
  range(vm, call.args.first(last), begin, end);
  TextFormatValues values = readTextFormat(vm, format);
  if (!vm.failed()) vm.host().setTextFormat(f, begin, end, values);
  return Value();
}

// replaceText(beginIndex, endIndex, newText): the characters between
// replaced, the new ones in the format of the first they replace.
Value replaceText(Vm& vm, CallInfo& call) {
  ClipId f = fieldOf(vm, call);
  if (!f || call.args.size() < 3) return Value();
  const std::int32_t begin = position(vm, call.args[0]), end = position(vm, call.args[1]);
  const std::string text = vm.toString(call.args[2]);
  if (!vm.failed()) vm.host().replaceText(f, begin, end, text);
  return Value();
}

Value getNewTextFormat(Vm& vm, CallInfo& call) {
  ClipId f = fieldOf(vm, call);
  TextFormatValues values;
  if (!f || !vm.host().newTextFormat(f, values)) return Value();
  return Value(makeTextFormat(vm, values));
}

Value setNewTextFormat(Vm& vm, CallInfo& call) {
  ClipId f = fieldOf(vm, call);
  Object* format = call.arg(0).object();
  if (!f || !format) return Value();
  TextFormatValues values = readTextFormat(vm, format);
  if (!vm.failed()) vm.host().setNewTextFormat(f, values);
  return Value();
}

Value construct(Vm&, CallInfo&) { return Value(); }

// A field's own getDepth, which answers for fields only.
Value getDepth(Vm& vm, CallInfo& call) {
  ClipId c = fieldOf(vm, call);
  return c ? Value(vm.host().depth(c)) : Value();
}

// The field's own properties, seen on TextField.prototype once the movie
// has a field: each accessor answers for the field it is called on, by the
// name it keeps in its primitive slot.
Value fieldGetter(Vm& vm, CallInfo& call) {
  ClipId f = fieldOf(vm, call);
  Value out;
  if (f && call.callee && call.callee->primitive.isString())
    vm.host().getTextFieldProperty(f, call.callee->primitive.string(), out);
  return out;
}

Value fieldSetter(Vm& vm, CallInfo& call) {
  ClipId f = fieldOf(vm, call);
  if (f && call.callee && call.callee->primitive.isString())
    vm.host().setTextFieldProperty(f, call.callee->primitive.string(), call.arg(0));
  return Value();
}

// styleSheet keeps an object that is no clip (in the field object's slot) and
// forgets anything else.
Value styleSheetGetter(Vm& vm, CallInfo& call) {
  Object* o = fieldOf(vm, call) ? call.thisObject() : nullptr;
  return o && !o->slots.empty() ? o->slots[0] : Value();
}

Value styleSheetSetter(Vm& vm, CallInfo& call) {
  Object* o = fieldOf(vm, call) ? call.thisObject() : nullptr;
  if (!o) return Value();
  o->slots.resize(1);
  Object* sheet = call.arg(0).object();
  // The player asks an object for its value first, and keeps it whatever the answer.
  if (sheet && sheet->kind != ObjectKind::Clip) vm.toNumber(call.arg(0));
  o->slots[0] = sheet && sheet->kind != ObjectKind::Clip ? call.arg(0) : Value();
  return Value();
}

}  // namespace

void installTextFieldProperties(Vm& vm) {
  Value proto = vm.currentPrototype("TextField", nullptr);
  Object* p = proto.object();
  if (!p || p->props.find("text", true)) return;
  for (const char* name : {"text", "htmlText", "html", "border", "background", "borderColor", "backgroundColor",
                           "textColor", "autoSize", "wordWrap", "multiline", "variable", "length", "textWidth",
                           "textHeight", "embedFonts", "condenseWhite", "maxChars", "restrict", "selectable", "type",
                           "password", "mouseWheelEnabled", "scroll", "maxscroll", "bottomScroll"}) {
    Property& prop = p->props.add(name);
    prop.getter = vm.newNative(fieldGetter);
    prop.getter->primitive = Value(name);
    prop.setter = vm.newNative(fieldSetter);
    prop.setter->primitive = Value(name);
    prop.flags = kDontEnum | kDontDelete;
  }
  Property& sheet = p->props.add("styleSheet");
  sheet.getter = vm.newNative(styleSheetGetter);
  sheet.setter = vm.newNative(styleSheetSetter);
  sheet.flags = kDontEnum | kDontDelete;
}

void installTextField(Vm& vm) {
  Object* proto = vm.newObject();
  Object* c = vm.newNative(construct, proto);
  // Flash 5 movies have no TextField class.
  vm.define(vm.global(), "TextField", Value(c), kDontEnum | kVersion6);
  vm.defineNative(proto, "getTextFormat", getTextFormat);
  vm.defineNative(proto, "setTextFormat", setTextFormat);
  vm.defineNative(proto, "getNewTextFormat", getNewTextFormat);
  vm.defineNative(proto, "setNewTextFormat", setNewTextFormat);
  vm.defineNative(proto, "replaceText", replaceText, kDontEnum | kDontDelete | kVersion7);
  vm.defineNative(proto, "getDepth", getDepth);
  installStyleSheet(vm, c);
}

}  // namespace engine::script
