// Player services a movie can ask for but that this player does not offer
// (accessibility, microphones, sockets, local connections, shared objects,
// file dialogs): the classes and objects with their members, so movies find
// what they look for; the methods answer as when the service is unavailable.
#include <string>

#include "engine/script/builtins.h"
#include "engine/script/text_loads.h"

namespace engine::script {
namespace {

// These five stubs ignore `this` and their arguments, so one function can stand behind many
// members. Choose by what a script tests for: false for a refused action, null for an object it
// cannot have, -1 for no position.
Value nothing(Vm&, CallInfo&) { return Value(); }
Value no(Vm&, CallInfo&) { return Value(false); }
Value minusOne(Vm&, CallInfo&) { return Value(-1); }
Value zero(Vm&, CallInfo&) { return Value(0); }
Value nullValue(Vm&, CallInfo&) { return Value::null(); }

struct Method {
  const char* name;
  NativeFunction fn;
};

// One set of flags covers the whole list, so members that need different flags take separate
// calls.
void methods(Vm& vm, Object* on, std::initializer_list<Method> list, std::uint16_t flags) {
  for (const Method& m : list) vm.defineNative(on, m.name, m.fn, flags);
}

// Methods the player writes in script: each has a prototype object.
void scriptMethods(Vm& vm, Object* on, std::initializer_list<Method> list, std::uint16_t flags) {
  for (const Method& m : list) defineMethodWithPrototype(vm, on, m.name, m.fn, flags);
}

Object* prototypeOf(Vm& vm, Object* ctor) { return vm.get(Value(ctor), "prototype").object(); }

// AsBroadcaster.initialize(o), found even where the movie's version hides it.
void makeBroadcaster(Vm& vm, Object* o) {
  const Property* b = vm.global()->props.find("AsBroadcaster", true);
  Object* broadcaster = b ? b->value.object() : nullptr;
  const Property* init = broadcaster ? broadcaster->props.find("initialize", true) : nullptr;
  Value args[1] = {Value(o)};
  // If a script has removed AsBroadcaster or its initialize, the object is left as it was, without
  // an error.
  if (init) vm.call(init->value, Value(broadcaster), args);
}

// A version 5 movie gets kVersion6, which hides the member from its lookups; a version 7 movie
// gets 0, as there is nothing to hide.
std::uint16_t since6(Vm& vm) { return vm.version() < 6 ? kVersion6 : 0; }

// LoadVars: name=value pairs, escaped as in a query string.
Value loadVarsDecode(Vm& vm, CallInfo& call) {
  if (Object* o = call.thisObject()) decodeVariables(vm, o, vm.toString(call.arg(0)));
  return Value();
}

Value loadVarsToString(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  if (!o) return Value("");
  // escape is looked up on each call, so a script's replacement for it is used.
  Value escape = vm.get(Value(vm.global()), "escape");
  std::string out;
  for (const std::string& name : vm.enumerate(o)) {
    // Reading a property, escaping it or converting it can run script. Once that has failed the
    // loop stops, and the text built so far is returned.
    if (vm.failed()) break;
    Value n[1] = {Value(name)}, v[1] = {vm.get(Value(o), name)};
    // Name and value are both escaped, so an & or = inside them cannot pass for a separator. With
    // a = "1 2" and then b = "x", the result is a=1%202&b=x.
    if (!out.empty()) out += '&';
    out += vm.toString(vm.call(escape, Value(), n)) + "=" + vm.toString(vm.call(escape, Value(), v));
  }
  return Value(vm.clampString(std::move(out)));
}

Value loadVarsOnData(Vm& vm, CallInfo& call) {
  // Without data the load failed; with it, the pairs arrive first.
  const Value& src = call.arg(0);
  // Only null and undefined count as failure; an empty string is data and leads to onLoad(true).
  Value ok[1] = {Value(!src.isNullish())};
  if (!src.isNullish()) {
    Value args[1] = {src};
    // decode and onLoad are called by name, so a movie's own versions run. loaded is set between
    // them, so onLoad already sees it as true; after a failure it is not touched.
    vm.callMethod(call.thisValue, "decode", args);
    vm.set(call.thisValue, "loaded", Value(true));
  }
  vm.callMethod(call.thisValue, "onLoad", ok);
  return Value();
}

void setUpFileReference(Vm& vm, Object* o) {
  // All six are virtual: reading gives undefined and writing is dropped, so a script cannot plant
  // a value in them.
  for (const char* name : {"creationDate", "creator", "modificationDate", "name", "size", "type"}) {
    Property& p = o->props.add(name);
    p.getter = vm.newNative(nothing);
    p.setter = vm.newNative(nothing);
  }
  // postData holds undefined converted to text, not undefined itself.
  vm.define(o, "postData", Value(vm.toString(Value())));
}

// The class's own constructor: a list of listeners, then the native half.
Value fileReferenceConstructor(Vm& vm, CallInfo& call) {
  Object* o = call.thisObject();
  if (!o) return Value();
  Object* listeners = vm.newArray();
  if (const Property* c = vm.protos().array->props.find("constructor", true))
    vm.define(listeners, "constructor", c->value, kDontEnum | kDontDelete);
  // Each instance needs a list of its own. The prototype is made a broadcaster in installServices,
  // and without this line all instances would share the prototype's list.
  vm.define(o, "_listeners", Value(listeners));
  setUpFileReference(vm, o);
  return call.thisValue;
}

// The native half of the constructor: it sets up the object it is given, or else `this`.
Value fileReferenceNative(Vm& vm, CallInfo& call) {
  Object* o = call.arg(0).object() ? call.arg(0).object() : call.thisObject();
  if (o) setUpFileReference(vm, o);
  return Value();
}

// Nothing is set up here: new returns the fresh object, with just what its prototype offers.
Value plainConstructor(Vm&, CallInfo& call) { return call.thisValue; }

// A PrintJob's page properties appear on the class's prototype with the first
// job made; no printer is ever there, so they stay undefined.
Value printJobConstructor(Vm& vm, CallInfo& call) {
  Object* proto = call.callee ? vm.get(Value(call.callee), "prototype").object() : nullptr;
  // orientation stands for the whole set: if it is there, an earlier job added all five. A call
  // without new adds nothing.
  if (call.construct && proto && !proto->props.find("orientation", true)) {
    for (const char* name : {"orientation", "pageHeight", "pageWidth", "paperHeight", "paperWidth"}) {
      Property& p = proto->props.add(name);
      p.getter = vm.newNative(nothing);
      p.setter = vm.newNative(nothing);
      p.flags = kDontEnum | kDontDelete;
    }
  }
  return call.thisValue;
}

}  // namespace

void installServices(Vm& vm) {
  Object* g = vm.global();
  constexpr std::uint16_t kHidden = kDontEnum | kDontDelete;
  // Members given v6 are hidden from movies before version 6, while the classes holding them are
  // still defined.
  const std::uint16_t v6 = since6(vm);

  Object* access = vm.newObject();
  // Object must already be installed, or this link would be undefined.
  vm.define(access, "constructor", vm.get(Value(g), "Object"));
  methods(vm, access, {{"isActive", no}, {"sendEvent", nothing}, {"updateProperties", nothing}},
          kDontDelete | kReadOnly | v6);
  // Both finds are used unchecked: newObject supplies the own __proto__ entry, and constructor was
  // defined just above. The methods have their flags already, so only these two are changed.
  access->props.find("__proto__", true)->flags = kHidden | kReadOnly;
  access->props.find("constructor", true)->flags = kHidden | kReadOnly;
  vm.define(g, "Accessibility", Value(access), kDontEnum);

  Object* selection = vm.newObject();
  vm.define(selection, "constructor", vm.get(Value(g), "Object"));
  // Only the focus pair does real work; the text positions answer -1, as when no field is being
  // edited.
  methods(vm, selection,
          {{"getBeginIndex", minusOne}, {"getCaretIndex", minusOne}, {"getEndIndex", minusOne},
           {"getFocus", selectionGetFocus}, {"setFocus", selectionSetFocus}, {"setSelection", nothing}},
          kHidden);
  // Listeners come before the flags, so that the members initialize adds are hidden and read-only
  // as well. selectionSetFocus relies on the broadcastMessage added here.
  makeBroadcaster(vm, selection);
  addFlagsToAll(selection, kHidden | kReadOnly);
  vm.define(g, "Selection", Value(selection), kDontEnum);

  Object* lc = defineClass(vm, "LocalConnection", plainConstructor, vm.newObject());
  methods(vm, prototypeOf(vm, lc), {{"close", nothing}, {"connect", no}, {"domain", nothing}, {"send", no}},
          kHidden | v6);

  Object* socket = defineClass(vm, "XMLSocket", plainConstructor, vm.newObject());
  methods(vm, prototypeOf(vm, socket), {{"close", nothing}, {"connect", no}, {"send", nothing}}, kHidden);
  // onData is registered apart from the others because it needs a prototype object of its own.
  scriptMethods(vm, prototypeOf(vm, socket), {{"onData", nothing}}, kHidden);

  Object* mic = defineClass(vm, "Microphone", plainConstructor, vm.newObject());
  // get sits on the class, not the prototype, and its null tells a movie there is no microphone.
  // With flags 0 it shows up in enumeration, unlike the instance methods.
  scriptMethods(vm, mic, {{"get", nullValue}}, 0);
  methods(vm, prototypeOf(vm, mic),
          {{"setGain", nothing}, {"setRate", nothing}, {"setSilenceLevel", nothing}, {"setUseEchoSuppression", nothing}},
          kHidden | v6);

  Object* lso = defineClass(vm, "RemoteLSOUsage", plainConstructor, vm.newObject());
  scriptMethods(vm, lso, {{"getURLPageSupport", zero}}, kDontEnum);

  Object* loadVars = defineClass(vm, "LoadVars", plainConstructor, vm.newObject());
  Object* lvp = prototypeOf(vm, loadVars);
  methods(vm, lvp, {{"decode", loadVarsDecode}, {"load", loadIntoThis}, {"send", no}, {"sendAndLoad", sendAndLoad}},
          kHidden | v6);
  // The key packs two numbers, the first above the low 16 bits and the second in them: 301 << 16 |
  // 2 is 19726338. Each entry must name the same function as the method it mirrors.
  vm.asNatives[301 << 16 | 0] = loadIntoThis;
  vm.asNatives[301 << 16 | 2] = sendAndLoad;
  vm.asNatives[301 << 16 | 3] = loadVarsDecode;
  // onLoad does nothing until a movie puts its own in place; loadVarsOnData calls it either way.
  scriptMethods(vm, lvp,
                {{"addRequestHeader", addRequestHeader}, {"getBytesLoaded", bytesLoaded}, {"getBytesTotal", bytesTotal},
                 {"onData", loadVarsOnData}, {"onLoad", nothing}, {"toString", loadVarsToString}},
                kHidden | v6);
  // The prototype holds the default, so an instance that sets its own contentType changes only
  // itself.
  vm.define(lvp, "contentType", Value("application/x-www-form-urlencoded"), kHidden | v6);

  Object* printJob = defineClass(vm, "PrintJob", printJobConstructor, vm.newObject());
  // start answers false, so a movie that checks it goes no further.
  methods(vm, prototypeOf(vm, printJob), {{"addPage", no}, {"send", nothing}, {"start", no}}, kHidden);

  Object* so = defineClass(vm, "SharedObject", plainConstructor, vm.newObject());
  // The class methods are split in two lists only because getLocal and getRemote stay enumerable.
  scriptMethods(vm, so, {{"deleteAll", no}, {"getDiskUsage", zero}}, kDontEnum);
  scriptMethods(vm, so, {{"getLocal", nullValue}, {"getRemote", nullValue}}, 0);
  methods(vm, prototypeOf(vm, so),
          {{"clear", nothing}, {"close", nothing}, {"connect", no}, {"flush", no}, {"getSize", zero},
           {"send", nothing}, {"setFps", no}},
          kHidden | v6);

  // Older movies get neither package entry, rather than hidden ones.
  if (vm.version() >= 6) {
    Object* net = flashPackage(vm, "net");
    Object* file = defineScriptClass(vm, net, "FileReference", fileReferenceConstructor, 0);
    vm.asNatives[2204u << 16 | 200] = fileReferenceNative;
    Object* fp = prototypeOf(vm, file);
    makeBroadcaster(vm, fp);
    // The flags go on before the four methods are defined, so the listener members are hidden from
    // enumeration, while browse and the rest also carry kVersion8.
    addFlagsToAll(fp, kHidden);
    methods(vm, fp, {{"browse", no}, {"cancel", nothing}, {"download", no}, {"upload", no}}, kHidden | kVersion8);

    // No browser hosts the movie: ExternalInterface is never available.
    Object* external = flashPackage(vm, "external");
    Object* ei = defineScriptClass(vm, external, "ExternalInterface", plainConstructor, kVersion8);
    methods(vm, ei,
            {{"_addCallback", no}, {"_callOut", nothing}, {"_escapeXML", nothing}, {"_evalJS", nothing},
             {"_initJS", nothing}, {"_jsQuoteString", nothing}, {"_objectID", nullValue},
             {"_unescapeXML", nothing}},
            kHidden);
    scriptMethods(vm, ei,
                  {{"_argumentsToAS", nothing}, {"_argumentsToXML", nothing}, {"_arrayToAS", nothing},
                   {"_arrayToJS", nothing}, {"_arrayToXML", nothing}, {"_callIn", nothing},
                   {"_objectToAS", nothing}, {"_objectToJS", nothing}, {"_objectToXML", nothing},
                   {"_toAS", nothing}, {"_toJS", nothing}, {"_toXML", nothing}, {"addCallback", no},
                   {"call", nullValue}},
                  kHidden);
    // There is a getter but no setter, so a script reads false and has no way to store anything
    // else.
    Property& available = ei->props.add("available");
    available.getter = vm.newNative(no);
    // Last, so that it reaches available too, which was added without flags.
    addFlagsToAll(ei, kHidden | kReadOnly);
  }
}

}  // namespace engine::script
