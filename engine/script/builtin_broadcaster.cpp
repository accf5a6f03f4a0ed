/*
 * Gives script objects a listener list with methods to add, remove and notify listeners, then
 * builds the global AsBroadcaster, Key, Mouse and Stage objects on it. Messages go to whatever
 * object `_listeners` holds at the time of the call, so the state lives in script, not here. Key
 * and Mouse pass their work to the host. The Stage keeps two modes in native slots, which decide
 * the size it reports, and a new display state reaches listeners through its own broadcastMessage.
 * The array prototype must exist before installation, because makeBroadcaster uses it unchecked.
 */
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

Object* listenersOf(Vm& vm, const Value& self) { return vm.get(self, "_listeners").object(); }

// Takes out the first entry that is the same object as the listener and tells whether there was
// one. The search runs on a copy, but the removal calls the list's own `splice`, so a script's
// replacement of that method is honoured. A match at index 2 becomes splice(2, 1).
bool removeFrom(Vm& vm, Object* list, const Value& listener) {
  std::vector<Value> items = elementsOf(vm, list);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].object() == listener.object() && items[i].type() == listener.type()) {
      Value at[] = {Value(static_cast<double>(i)), Value(1)};
      vm.call(vm.get(Value(list), "splice"), Value(list), at);
      return true;
    }
  }
  return false;
}

Value addListener(Vm& vm, CallInfo& call) {
  Object* list = listenersOf(vm, call.thisValue);
  if (!list) return Value(false);
  // Removing first keeps a listener from being listed twice, and moves one added again to the end:
  // adding A to [A, B] leaves [B, A].
  removeFrom(vm, list, call.arg(0));
  Value one[] = {call.arg(0)};
  vm.call(vm.get(Value(list), "push"), Value(list), one);
  return Value(true);
}

Value removeListener(Vm& vm, CallInfo& call) {
  Object* list = listenersOf(vm, call.thisValue);
  return Value(list && removeFrom(vm, list, call.arg(0)));
}

// Calls the method named by the first argument on each listener in list order, passing on the
// remaining arguments.
Value broadcastMessage(Vm& vm, CallInfo& call) {
  Object* list = listenersOf(vm, call.thisValue);
  if (!list || call.args.empty()) return Value();
  std::string event = vm.toString(call.args[0]);
  std::span<const Value> rest = call.args.subspan(1);
  // A copy: listeners may remove themselves while they are told. Only a
  // real array with a listener in it makes the answer true.
  bool told = false;
  for (const Value& listener : elementsOf(vm, list)) {
    // An error raised by one listener ends the round, so the later ones are not called.
    if (vm.failed()) break;
    // Having a listener is enough; it need not have a method for the event.
    told = told || (!listener.isNullish() && list->kind == ObjectKind::Array);
    Object* found = nullptr;
    Object* start = listener.object();
    Value fn = start ? vm.getOn(start, event, listener, &found) : Value();
    vm.call(fn, listener, rest, found);
  }
  // The other answer is undefined, not false.
  return told ? Value(true) : Value();
}

// As AsBroadcaster.initialize does it: the add and remove methods are
// AsBroadcaster's own, broadcastMessage a function of the object's own.
void makeBroadcaster(Vm& vm, Object* o) {
  // Listeners came with version 6: older movies do not see them.
  const std::uint16_t v6 = vm.version() < 6 ? kVersion6 : 0;
  Object* list = vm.newArray();
  // The list gets its own hidden `constructor`, copied from the array prototype as it stands now.
  if (const Property* c = vm.protos().array->props.find("constructor", true))
    vm.define(list, "constructor", c->value, kDontEnum | kDontDelete);
  vm.define(o, "_listeners", Value(list), kDontEnum | v6);
  // Looked up at each call, so a method that a script has replaced on AsBroadcaster is what later
  // objects receive.
  const Property* b = vm.global()->props.find("AsBroadcaster", true);
  Object* source = b ? b->value.object() : nullptr;
  struct Shared {
    const char* name;
    NativeFunction fn;
  };
  for (const Shared& s : {Shared{"addListener", addListener}, Shared{"removeListener", removeListener}}) {
    const char* name = s.name;
    NativeFunction fn = s.fn;
    const Property* shared = source ? source->props.find(name, true) : nullptr;
    // Fresh natives are made when AsBroadcaster is gone or lacks the method, or when it is itself
    // the object being set up.
    if (shared && source != o) vm.define(o, name, shared->value, kDontEnum | kDontDelete | v6);
    else vm.defineNative(o, name, fn, kDontEnum | kDontDelete | v6);
  }
  vm.defineNative(o, "broadcastMessage", broadcastMessage, kDontEnum | kDontDelete | v6);
}

Value initialize(Vm& vm, CallInfo& call) {
  if (Object* o = call.arg(0).object()) makeBroadcaster(vm, o);
  return Value();
}

Value isDown(Vm& vm, CallInfo& call) { return Value(vm.host().isKeyDown(toInt32(numberArg(vm, call, 0, 0)))); }
Value getCode(Vm& vm, CallInfo&) { return Value(vm.host().lastKeyCode()); }
Value getAscii(Vm& vm, CallInfo&) { return Value(vm.host().lastKeyAscii()); }
Value isToggled(Vm&, CallInfo&) { return Value(false); }
// show and hide answer whether the pointer was visible before; the Mouse
// object keeps that in its primitive slot.
Value setMouseVisible(Vm& vm, CallInfo& call, bool visible) {
  Object* mouse = call.thisObject();
  // Until show or hide has run, the slot holds no boolean and the pointer counts as visible: a
  // first hide answers 1, a second 0.
  bool was = !mouse || !mouse->primitive.isBoolean() || mouse->primitive.boolean();
  if (mouse) mouse->primitive = Value(visible);
  vm.host().showMouse(visible);
  return Value(was ? 1 : 0);
}
Value showMouse(Vm& vm, CallInfo& call) { return setMouseVisible(vm, call, true); }
Value hideMouse(Vm& vm, CallInfo& call) { return setMouseVisible(vm, call, false); }
// The Stage's own state: its scale mode and display state.
enum StageSlot : std::size_t { kScaleMode, kDisplayState };

bool fullScreen(Vm& vm) {
  Object* stage = vm.protos().stage;
  return stage && stage->slots[kDisplayState].isString() && stage->slots[kDisplayState].string() == "fullScreen";
}

// Full screen without scaling, the movie's stage is the whole display.
bool fillsScreen(Vm& vm) {
  Object* stage = vm.protos().stage;
  // fullScreen is false without a stage, so testing it first keeps the slot reads from going
  // through a null pointer.
  return fullScreen(vm) && stage->slots[kScaleMode].isString() && stage->slots[kScaleMode].string() == "noScale";
}

Value stageWidth(Vm& vm, CallInfo&) { return Value(fillsScreen(vm) ? vm.host().screenWidth() : vm.host().stageWidth()); }
Value stageHeight(Vm& vm, CallInfo&) {
  return Value(fillsScreen(vm) ? vm.host().screenHeight() : vm.host().stageHeight());
}

// Tells the Stage's listeners, within the script that caused it.
void tellStage(Vm& vm, const char* event, std::span<const Value> args = {}) {
  Object* stage = vm.protos().stage;
  if (!stage) return;
  // broadcastMessage expects the event name first and hands listeners only what follows, so
  // {"onFullScreen", true} calls onFullScreen(true).
  std::vector<Value> message{Value(event)};
  message.insert(message.end(), args.begin(), args.end());
  Object* found = nullptr;
  Value fn = vm.getOn(stage, "broadcastMessage", Value(stage), &found);
  vm.call(fn, Value(stage), message, found);
}

Value displayStateGet(Vm& vm, CallInfo&) {
  Object* stage = vm.protos().stage;
  return stage ? stage->slots[kDisplayState] : Value();
}

// "fullScreen" or "normal", in any case; going to or from full screen
// resizes an unscaled stage first, then says so.
Value displayStateSet(Vm& vm, CallInfo& call) {
  Object* stage = vm.protos().stage;
  if (!stage || call.args.empty()) return Value();
  std::string state = vm.toString(call.arg(0));
  for (char& c : state)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // An unknown name leaves the state alone, unlike scaleMode, which falls back to showAll.
  if (state != "fullscreen" && state != "normal") return Value();
  bool full = state == "fullscreen";
  // Setting the current state again tells the listeners nothing.
  if (full == fullScreen(vm)) return Value();
  bool unscaled = stage->slots[kScaleMode].isString() && stage->slots[kScaleMode].string() == "noScale";
  // Stored before anyone is told, so a listener that reads Stage.width in onResize already gets
  // the size for the new state.
  stage->slots[kDisplayState] = Value(full ? "fullScreen" : "normal");
  if (unscaled) tellStage(vm, "onResize");
  const Value arg[1] = {Value(full)};
  tellStage(vm, "onFullScreen", arg);
  return Value();
}

// Stage.scaleMode: one of four names, matched without regard to case; anything else is showAll.
// It is the player's, so its natives change it called on anything.
Value scaleModeGet(Vm& vm, CallInfo&) {
  Object* stage = vm.protos().stage;
  return stage ? stage->slots[kScaleMode] : Value();
}

Value scaleModeSet(Vm& vm, CallInfo& call) {
  Object* stage = vm.protos().stage;
  if (!stage || call.args.empty()) return Value();
  std::string mode = vm.toString(call.arg(0));
  for (char& c : mode)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  Value chosen("showAll");
  for (auto [folded, name] : {std::pair{"showall", "showAll"}, std::pair{"noborder", "noBorder"},
                              std::pair{"exactfit", "exactFit"}, std::pair{"noscale", "noScale"}})
    if (mode == folded) chosen = Value(name);
  stage->slots[kScaleMode] = chosen;
  return Value();
}

}  // namespace

void installBroadcasters(Vm& vm) {
  Object* g = vm.global();
  Object* broadcaster = vm.newObject();
  // Must come before the makeBroadcaster calls below, which look here for the methods that Key,
  // Mouse and Stage share.
  vm.define(g, "AsBroadcaster", Value(broadcaster), kDontEnum);
  vm.defineNative(broadcaster, "addListener", addListener);
  vm.defineNative(broadcaster, "removeListener", removeListener);
  vm.defineNative(broadcaster, "broadcastMessage", broadcastMessage);
  vm.defineNative(broadcaster, "initialize", initialize);

  Object* key = vm.newObject();
  vm.define(g, "Key", Value(key), kDontEnum);
  makeBroadcaster(vm, key);
  vm.defineNative(key, "isDown", isDown);
  vm.defineNative(key, "getCode", getCode);
  vm.defineNative(key, "getAscii", getAscii);
  vm.defineNative(key, "isToggled", isToggled);
  // The same numbers isDown passes to the host: Key.isDown(Key.LEFT) asks about 37.
  const std::pair<const char*, int> codes[] = {
      {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
      {"ENTER", 13},    {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37}, {"PGDN", 34},
      {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},   {"UP", 38}};
  for (const auto& [name, code] : codes) defineConstant(vm, key, name, Value(code));

  Object* mouse = vm.newObject();
  vm.define(g, "Mouse", Value(mouse), kDontEnum);
  makeBroadcaster(vm, mouse);
  vm.defineNative(mouse, "show", showMouse);
  vm.defineNative(mouse, "hide", hideMouse);

  Object* stage = vm.newObject();
  vm.define(g, "Stage", Value(stage), kDontEnum);
  vm.protos().stage = stage;
  makeBroadcaster(vm, stage);
  defineGetter(vm, stage, "width", stageWidth);
  defineGetter(vm, stage, "height", stageHeight);
  // In StageSlot order: the scale mode, then the display state. The accessors index these slots
  // without checking the size, so both must be present before a script can reach them.
  const Value state[2] = {Value("showAll"), Value("normal")};
  makeNativeInstance(stage, kStageClass, state);
  defineGetter(vm, stage, "scaleMode", scaleModeGet);
  // defineGetter has to run first, since the setter is attached to the property it made and the
  // lookup is not checked for null.
  stage->props.find("scaleMode", true)->setter = vm.newNative(scaleModeSet);
  // The key packs two numbers, the first in the upper 16 bits and the second in the lower, so the
  // getter and setter sit at neighbouring keys.
  vm.asNatives[666u << 16 | 1] = scaleModeGet;
  vm.asNatives[666u << 16 | 2] = scaleModeSet;
  vm.define(stage, "align", Value(""), kDontEnum);
  defineGetter(vm, stage, "displayState", displayStateGet);
  stage->props.find("displayState", true)->setter = vm.newNative(displayStateSet);
}

}  // namespace engine::script
