// TextField.StyleSheet: named styles read from CSS text. The styles live in
// the sheet's _css object, each a plain object of string values; parseCSS
// takes what parseCSSInternal makes of the text, all or (on an error) nothing.
#include <cctype>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "font-size" -> "fontSize": a dash goes and the character after it is upper case.
std::string camelCase(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '-' && i + 1 < name.size())
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(name[++i])));
    else
      out += name[i];
  }
  return out;
}

// Selectors separated by commas, each with a block of "name: value;"
// declarations; a value runs to its ';' or to the block's '}' and keeps the
// spaces before them. Anything else is an error: null.
Value parseInternal(Vm& vm, std::string_view css) {
  Object* result = vm.newObject();
  std::size_t p = 0, n = css.size();
  auto skipSpace = [&] {
    while (p < n && space(css[p])) ++p;
  };
  while (true) {
    std::vector<std::string> selectors;
    while (true) {
      skipSpace();
      if (p >= n) return selectors.empty() ? Value(result) : Value::null();
      if (css[p] == ',') {
        ++p;
        continue;
      }
      if (css[p] == '{') break;
      std::size_t from = p;
      while (p < n && !space(css[p]) && css[p] != ',' && css[p] != '{') ++p;
      selectors.emplace_back(css.substr(from, p - from));
      skipSpace();
      if (p < n && css[p] != ',' && css[p] != '{') return Value::null();  // "a b": not ours to read
    }
    ++p;  // '{'
    Object* style = vm.newObject();
    bool closed = false;
    // Before Flash 8 a block of white space alone is an error, "{}" is not.
    if (vm.version() >= 8) skipSpace();
    if (p < n && css[p] == '}') {
      ++p;
      closed = true;
    }
    while (!closed) {
      skipSpace();
      if (p >= n) break;  // the text may end without the block's '}'
      std::size_t from = p;
      while (p < n && !space(css[p]) && css[p] != ':' && css[p] != ';' && css[p] != '}') ++p;
      std::string_view name = css.substr(from, p - from);
      skipSpace();
      if (name.empty() || p >= n || css[p] != ':') return Value::null();
      ++p;
      skipSpace();
      from = p;
      while (p < n && css[p] != ';' && css[p] != '}') ++p;
      if (p >= n) return Value::null();
      vm.set(Value(style), camelCase(name), Value(std::string(css.substr(from, p - from))));
      if (css[p] == '}') closed = true;
      ++p;
      if (!closed) {
        skipSpace();
        if (p < n && css[p] == '}') {
          ++p;
          closed = true;
        }
      }
      if (!vm.charge(1)) return Value::null();
    }
    for (const std::string& s : selectors) vm.set(Value(result), s, Value(style));
    if (p >= n) return Value(result);
  }
}

// A fresh object with the object's own enumerable values; null for no object.
Value copyOf(Vm& vm, const Value& v) {
  Object* from = v.object();
  if (!from || from->kind == ObjectKind::Clip || from->isFunction()) return Value::null();
  Object* to = vm.newObject();
  for (const std::string& name : vm.enumerate(from)) vm.set(Value(to), name, vm.get(v, name));
  return Value(to);
}

Object* cssOf(Vm& vm, const Value& self, bool make) {
  Value css = vm.get(self, "_css");
  if (css.object() || !make || !self.isObject()) return css.object();
  Object* o = vm.newObject();
  vm.set(self, "_css", Value(o));
  return o;
}

Value construct(Vm& vm, CallInfo& call) {
  if (call.construct && call.thisObject()) cssOf(vm, call.thisValue, true);
  return Value();
}

Value copy(Vm& vm, CallInfo& call) { return copyOf(vm, call.arg(0)); }

Value parseCSSInternal(Vm& vm, CallInfo& call) { return parseInternal(vm, vm.toString(call.arg(0))); }

Value parseCSS(Vm& vm, CallInfo& call) {
  Value args[1] = {call.arg(0)};
  Value parsed = vm.call(vm.get(call.thisValue, "parseCSSInternal"), call.thisValue, args);
  Object* styles = parsed.object();
  if (!styles) return Value(false);
  Object* css = cssOf(vm, call.thisValue, true);
  if (!css) return Value(false);
  for (const std::string& name : vm.enumerate(styles)) {
    Value one[1] = {vm.get(parsed, name)};
    vm.set(Value(css), name, vm.call(vm.get(call.thisValue, "_copy"), call.thisValue, one));
  }
  return Value(true);
}

Value getStyle(Vm& vm, CallInfo& call) {
  Object* css = cssOf(vm, call.thisValue, false);
  Value one[1] = {css ? vm.get(Value(css), vm.toString(call.arg(0))) : Value()};
  return vm.call(vm.get(call.thisValue, "_copy"), call.thisValue, one);
}

Value setStyle(Vm& vm, CallInfo& call) {
  Object* css = cssOf(vm, call.thisValue, true);
  if (!css) return Value();
  Value one[1] = {call.arg(1)};
  vm.set(Value(css), vm.toString(call.arg(0)), vm.call(vm.get(call.thisValue, "_copy"), call.thisValue, one));
  return Value();
}

Value getStyleNames(Vm& vm, CallInfo& call) {
  Object* css = cssOf(vm, call.thisValue, false);
  std::vector<Value> names;
  if (css)
    for (std::string& name : vm.enumerate(css)) names.emplace_back(std::move(name));
  return Value(vm.newArray(names));
}

Value clear(Vm& vm, CallInfo& call) {
  if (call.thisValue.isObject()) vm.set(call.thisValue, "_css", Value(vm.newObject()));
  return Value();
}

// The generic CSS families by the names of the player's device fonts; any
// other text is given back as it is.
Value parseCSSFontFamily(Vm& vm, CallInfo& call) {
  std::string text = vm.toString(call.arg(0));
  static const char* const kFamilies[][2] = {{"mono", "_typewriter"}, {"sans-serif", "_sans"}, {"serif", "_serif"}};
  for (const auto& [css, device] : kFamilies) {
    std::string_view s = text, c = css;
    bool same = s.size() == c.size();
    for (std::size_t i = 0; same && i < s.size(); ++i)
      same = std::tolower(static_cast<unsigned char>(s[i])) == c[i];
    if (same) return Value(device);
  }
  return Value(text);
}

}  // namespace

void installStyleSheet(Vm& vm, Object* textField) {
  // The class came with Flash 7.
  Object* sheet = defineScriptClass(vm, textField, "StyleSheet", construct, kDontEnum | kVersion7);
  Object* proto = vm.get(Value(sheet), "prototype").object();
  constexpr std::uint16_t kHidden = kDontEnum | kDontDelete;
  struct Method {
    const char* name;
    NativeFunction fn;
  };
  for (const Method& m : {Method{"_copy", copy}, Method{"parseCSSInternal", parseCSSInternal},
                          Method{"parseCSS", parseCSS}, Method{"parseCSSFontFamily", parseCSSFontFamily},
                          Method{"getStyle", getStyle}, Method{"setStyle", setStyle},
                          Method{"getStyleNames", getStyleNames}, Method{"clear", clear}})
    vm.defineNative(proto, m.name, m.fn, kHidden);
}

}  // namespace engine::script
