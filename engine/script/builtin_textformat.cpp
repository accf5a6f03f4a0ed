// The TextFormat class: a set of text properties, each null until a script
// sets it. Flash Player converts what it is given when it is set, by a rule
// of each property's own, and every setter asks an object for valueOf twice
// and toString once (display twice) whatever it then uses.
#include <cmath>

#include "engine/script/builtin_textformat.h"
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

enum class Kind : std::uint8_t { Text, Flag, Size, Spacing, Margin, Color, Number, Align, Display, TabStops };

struct PropertyInfo {
  const char* name;
  Kind kind;
  bool flash8 = false;  // not there for older movies
};

// In the order of the instance's slots.
enum Slot : std::uint8_t {
  kAlign, kBlockIndent, kBold, kBullet, kColor, kDisplay, kFont, kIndent, kItalic, kKerning, kLeading,
  kLeftMargin, kLetterSpacing, kRightMargin, kSize, kTabStops, kTarget, kUnderline, kUrl, kSlotCount
};

constexpr PropertyInfo kProperties[kSlotCount] = {
    {"align", Kind::Align},         {"blockIndent", Kind::Spacing},        {"bold", Kind::Flag},
    {"bullet", Kind::Flag},         {"color", Kind::Color},                {"display", Kind::Display},
    {"font", Kind::Text},           {"indent", Kind::Spacing},             {"italic", Kind::Flag},
    {"kerning", Kind::Flag, true},  {"leading", Kind::Spacing},            {"leftMargin", Kind::Margin},
    {"letterSpacing", Kind::Number, true}, {"rightMargin", Kind::Margin},  {"size", Kind::Size},
    {"tabStops", Kind::TabStops},   {"target", Kind::Text},                {"underline", Kind::Flag},
    {"url", Kind::Text},
};

// Tab stops beyond these are not read.
constexpr std::int32_t kMaxTabStops = 4096;

// SWF 8 takes integers as the processor does: what does not fit is the
// smallest one. Older movies wrap them as ECMAScript does.
double integer(const Vm& vm, double n) {
  if (vm.version() < 8) return toInt32(n);
  double t = std::trunc(n);
  return t >= -2147483648.0 && t <= 2147483647.0 ? t : -2147483648.0;
}

bool oneOf(const std::string& s, std::initializer_list<const char*> names, std::string& out, bool foldCase) {
  for (const char* n : names) {
    std::string_view candidate(n);
    if (candidate.size() != s.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < s.size() && same; ++i) {
      char c = s[i];
      if (foldCase && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == candidate[i];
    }
    if (same) {
      out = n;
      return true;
    }
  }
  return false;
}

Value tabStopsFrom(Vm& vm, const Value& v, const Value& current) {
  double length = vm.toNumber(vm.get(v, "length"));
  std::int32_t count = toInt32(length);
  // No stops to read empties a list already set, but leaves an unset one unset.
  if (count <= 0) return current.isNull() ? Value::null() : Value(vm.newArray());
  count = std::min(count, kMaxTabStops);
  if (!vm.charge(static_cast<std::uint64_t>(count))) return current;
  std::vector<Value> stops;
  for (std::int32_t i = 0; i < count && !vm.failed(); ++i)
    stops.push_back(Value(integer(vm, vm.toNumber(vm.get(v, std::to_string(i))))));
  return Value(vm.newArray(stops));
}

// What property `kind` keeps when `v` is set on it; `current` is what it has.
Value convert(Vm& vm, Kind kind, const Value& v, const Value& current) {
  if (v.isNullish()) {
    if (kind == Kind::Align) return current;
    if (kind == Kind::Display) return Value("block");
    return Value::null();
  }
  double n = 0;
  std::string s;
  if (v.isObject()) {
    // Numbers take the first answer; from version 8 all but color take the second.
    double first = vm.toNumber(v);
    n = vm.toNumber(v);
    if (kind == Kind::Color || vm.version() < 8) n = first;
    s = vm.toString(v);
    if (kind == Kind::Display) s = vm.toString(v);
  } else {
    n = vm.toNumber(v);
    s = vm.toString(v);
  }
  std::string name;
  switch (kind) {
    case Kind::Text: return Value(s);
    case Kind::Flag: return Value(vm.toBoolean(v));
    case Kind::Size: return Value(integer(vm, n));
    case Kind::Spacing: return Value(vm.version() < 8 ? std::max(0.0, integer(vm, n)) : integer(vm, n));
    case Kind::Margin: return Value(vm.version() < 8 ? std::max(0.0, integer(vm, n)) : n > 0 ? integer(vm, n) : 0.0);
    case Kind::Color: return Value(static_cast<double>(toUint32(n)));
    case Kind::Number: return Value(n);
    case Kind::Align:
      return oneOf(s, {"left", "center", "right", "justify"}, name, true) ? Value(name) : current;
    case Kind::Display: return Value(oneOf(s, {"inline", "none", "block"}, name, false) ? name : "block");
    case Kind::TabStops: return tabStopsFrom(vm, v, current);
  }
  return current;
}

std::vector<Value> defaults() {
  std::vector<Value> slots(kSlotCount, Value::null());
  slots[kDisplay] = Value("block");
  return slots;
}

Value getProperty(Vm&, CallInfo& call) {
  Object* self = nativeInstance(call, kTextFormatClass);
  auto slot = static_cast<std::size_t>(call.callee ? call.callee->primitive.number() : 0);
  if (!self || slot >= self->slots.size()) return Value();
  return self->slots[slot];
}

Value setProperty(Vm& vm, CallInfo& call) {
  Object* self = nativeInstance(call, kTextFormatClass);
  auto slot = static_cast<std::size_t>(call.callee ? call.callee->primitive.number() : 0);
  if (!self || slot >= self->slots.size() || slot >= kSlotCount) return Value();
  Value converted = convert(vm, kProperties[slot].kind, call.arg(0), self->slots[slot]);
  // The conversion ran script, which may have made the object something else.
  if (self->nativeClass == kTextFormatClass && slot < self->slots.size()) self->slots[slot] = converted;
  return Value();
}

// new TextFormat(font, size, color, bold, italic, underline, url, target,
// align, leftMargin, rightMargin, indent, leading)
Value construct(Vm& vm, CallInfo& call) {
  if (!call.construct) return Value();
  Object* self = call.thisObject();
  if (!self) return Value();
  std::vector<Value> slots = defaults();
  makeNativeInstance(self, kTextFormatClass, slots);
  static constexpr Slot kOrder[] = {kFont,   kSize,  kColor, kBold,       kItalic,      kUnderline, kUrl,
                                    kTarget, kAlign, kLeftMargin, kRightMargin, kIndent, kLeading};
  for (std::size_t i = 0; i < call.args.size() && i < std::size(kOrder) && !vm.failed(); ++i) {
    Slot s = kOrder[i];
    Value converted = convert(vm, kProperties[s].kind, call.args[i], self->slots[s]);
    if (self->nativeClass == kTextFormatClass && s < self->slots.size()) self->slots[s] = converted;
  }
  return Value(self);
}

Object* textFormatPrototype(Vm& vm) {
  Value proto = vm.currentPrototype("TextFormat", nullptr);
  return proto.object();
}

}  // namespace

TextFormatValues readTextFormat(Vm& vm, Object* format) {
  TextFormatValues out;
  if (!format) return out;
  bool native = format->nativeClass == kTextFormatClass && format->slots.size() == kSlotCount;
  std::vector<Value> slots = native ? format->slots : defaults();
  if (!native) {
    // Another object lends its properties of these names, converted as a TextFormat would.
    for (std::size_t i = 0; i < kSlotCount && !vm.failed(); ++i) {
      if (kProperties[i].flash8 && vm.version() < 8) continue;
      Value v = vm.get(Value(format), kProperties[i].name);
      if (!v.isUndefined()) slots[i] = convert(vm, kProperties[i].kind, v, slots[i]);
    }
  }
  auto text = [&](Slot s, std::optional<std::string>& to) {
    if (slots[s].isString()) to = slots[s].string();
  };
  auto number = [&](Slot s, std::optional<double>& to) {
    if (slots[s].isNumber()) to = slots[s].number();
  };
  auto flag = [&](Slot s, std::optional<bool>& to) {
    if (slots[s].isBoolean()) to = slots[s].boolean();
  };
  text(kFont, out.font);
  text(kUrl, out.url);
  text(kTarget, out.target);
  text(kAlign, out.align);
  number(kSize, out.size);
  number(kColor, out.color);
  number(kBlockIndent, out.blockIndent);
  number(kIndent, out.indent);
  number(kLeading, out.leading);
  number(kLeftMargin, out.leftMargin);
  number(kRightMargin, out.rightMargin);
  flag(kBold, out.bold);
  flag(kItalic, out.italic);
  flag(kUnderline, out.underline);
  flag(kBullet, out.bullet);
  if (vm.version() >= 8) {
    number(kLetterSpacing, out.letterSpacing);
    flag(kKerning, out.kerning);
  }
  if (Object* stops = slots[kTabStops].object()) {
    std::vector<double> list;
    for (const Value& v : elementsOf(vm, stops)) list.push_back(vm.toNumber(v));
    out.tabStops = std::move(list);
  }
  return out;
}

Object* makeTextFormat(Vm& vm, const TextFormatValues& values) {
  Object* proto = textFormatPrototype(vm);
  Object* o = proto ? vm.newObject(proto) : vm.newObject();
  makeNativeInstance(o, kTextFormatClass, defaults());
  auto put = [&](Slot s, const auto& v) {
    if (v) o->slots[s] = Value(*v);
  };
  put(kFont, values.font);
  put(kUrl, values.url);
  put(kTarget, values.target);
  put(kAlign, values.align);
  put(kSize, values.size);
  put(kColor, values.color);
  put(kBlockIndent, values.blockIndent);
  put(kIndent, values.indent);
  put(kLeading, values.leading);
  put(kLeftMargin, values.leftMargin);
  put(kRightMargin, values.rightMargin);
  put(kLetterSpacing, values.letterSpacing);
  put(kBold, values.bold);
  put(kItalic, values.italic);
  put(kUnderline, values.underline);
  put(kBullet, values.bullet);
  put(kKerning, values.kerning);
  if (values.tabStops) {
    std::vector<Value> stops(values.tabStops->begin(), values.tabStops->end());
    o->slots[kTabStops] = Value(vm.newArray(stops));
  }
  return o;
}

// getTextExtent(text[, width]): {ascent, descent, width, height,
// textFieldHeight, textFieldWidth} of the text in this format; wrapped to
// the width when one is given.
Value getTextExtent(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  if (!self || self->nativeClass != kTextFormatClass || call.args.empty()) return Value();
  const double width = call.args.size() > 1 ? vm.toNumber(call.args[1]) : 0;
  TextExtent e;
  if (!vm.host().textExtent(readTextFormat(vm, self), vm.toString(call.args[0]), width == width ? width : 0, e))
    return Value();
  Object* out = vm.newObject();
  const std::pair<const char*, double> fields[] = {{"ascent", e.ascent},           {"descent", e.descent},
                                                   {"width", e.width},             {"height", e.height},
                                                   {"textFieldHeight", e.fieldHeight}, {"textFieldWidth", e.fieldWidth}};
  for (const auto& [name, value] : fields) vm.set(Value(out), name, Value(value));
  return Value(out);
}

void installTextFormat(Vm& vm) {
  Object* proto = vm.newObject();
  defineClass(vm, "TextFormat", construct, proto);
  vm.defineNative(proto, "getTextExtent", getTextExtent);
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    Property& p = proto->props.add(kProperties[i].name);
    p.getter = vm.newNative(getProperty);
    p.getter->primitive = Value(static_cast<double>(i));
    p.setter = vm.newNative(setProperty);
    p.setter->primitive = Value(static_cast<double>(i));
    p.flags = static_cast<std::uint16_t>(kDontEnum | kDontDelete | (kProperties[i].flash8 ? kVersion8 : 0));
  }
}

}  // namespace engine::script
