/*
 * Implements the object model of the script machine: property access along prototype chains,
 * calls, conversions, timers, clip objects and garbage collection. The host enters through run,
 * callMethod, broadcast and runIntervals, which end their work in finish; that reports the status
 * and, at the outermost level, resets it. Reads pass from get to getOn and writes from set to
 * setOwn, with clips asking the host for built-in properties and children on the way. Failure
 * travels as a status rather than a C++ exception, so code that calls script has to expect
 * undefined and check. Objects belong to objects_, and a collection keeps just what its roots
 * reach.
 */
#include "engine/script/vm.h"

#include <algorithm>
#include <cmath>

#include "engine/script/builtins.h"
#include "engine/script/interpreter.h"
#include "engine/script/operators.h"
#include "engine/script/text.h"
#include "engine/swf/folded.h"

namespace engine::script {
namespace {

// Flash gives up on a prototype chain longer than this: the script stops.
constexpr int kMaxProtoHops = 257;

using swf::equalsFolded;


// Clip property names are never case sensitive.
int clipPropertyIndex(std::string_view name) {
  // The underscore test spares ordinary variable names the scan over the property names. The index
  // found can be cast back to ClipProperty.
  if (name.empty() || name[0] != '_') return -1;
  for (int i = 0; i < static_cast<int>(ClipProperty::Count); ++i)
    if (equalsFolded(name, clipPropertyName(i))) return i;
  return -1;
}

// "_level3" -> 3, otherwise -1.
int levelIndex(std::string_view name) {
  // At least one digit has to follow, so plain "_level" is an ordinary name.
  if (name.size() < 7 || !equalsFolded(name.substr(0, 6), "_level")) return -1;
  int n = 0;
  for (char c : name.substr(6)) {
    // Testing n before the multiplication keeps it within about a million, far from int overflow.
    if (c < '0' || c > '9' || n > 100000) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Accepts just the canonical spelling of an index, so that one element has one name: "0" and "12"
// pass, while "", "01" and "1.0" do not.
bool arrayIndex(std::string_view name, std::uint32_t& index) {
  if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == '0')) return false;
  std::uint64_t n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // The largest index is 2147483646, so index + 1 still fits the 2147483647 that arrayLength can
  // report.
  if (n >= 0x7fffffff) return false;
  index = static_cast<std::uint32_t>(n);
  return true;
}

// "12" or "-3": a name that counts as an element index for the length.
bool signedIndex(std::string_view name, double& index) {
  bool negative = !name.empty() && name[0] == '-';
  std::uint32_t n;
  if (!arrayIndex(negative ? name.substr(1) : name, n)) return false;
  // "-3" gives -3. The result is a double because an array's length may itself be negative or
  // fractional.
  index = negative ? -static_cast<double>(n) : static_cast<double>(n);
  return true;
}

}  // namespace

// Variable names follow the movie's case rule, unlike the clip property names above, which are
// folded in every movie.
bool Vm::sameName(std::string_view a, std::string_view b) const {
  return caseSensitive() ? a == b : equalsFolded(a, b);
}

Vm::Vm(ScriptHost& host, int swfVersion, Limits limits)
    : host_(host), version_(swfVersion), limits_(limits), budget_(limits.instructionsPerFrame),
      frameStart_(std::chrono::steady_clock::now()) {
  // The order matters: Object's prototype is the root without a link, and the function prototype
  // and the global object link to it. The built-ins need these to exist.
  protos_.object = newObject(nullptr);
  protos_.function = newObject(protos_.object);
  global_ = newObject(protos_.object);
  installBuiltins(*this);
  // The built-ins count as live, so they do not bring the first collection closer.
  liveAfterLastGc_ = objects_.size();
}

Vm::~Vm() = default;

// Refills what charge uses up. A movie halted by runaway recursion stays halted, since halted_ is
// not touched here.
void Vm::beginFrame() {
  budget_ = limits_.instructionsPerFrame;
  frameStart_ = std::chrono::steady_clock::now();
  sinceClock_ = 0;
}

Status Vm::finish() {
  Status s = status_;
  // Inside another run the outer script is still using the stack. A thrown value is dropped here
  // so that it does not go on into that script, while an abort stays in force and stops it too.
  if (nesting_ > 0) {
    if (s == Status::Thrown) takeThrown();
    return s;
  }
  status_ = Status::Normal;
  thrown_ = Value();
  stack_.clear();
  // The heap may grow to twice its last live size plus 10000: with 5000 live objects, a collection
  // waits until there are more than 20000. It also waits for depth 0, because a native function
  // still running may hold objects in C++ locals, which are not roots.
  if (depth_ == 0 && objects_.size() > 2 * liveAfterLastGc_ + 10000) collectGarbage();
  return s;
}

Status Vm::run(std::span<const std::uint8_t> actions, ClipId clip) {
  // The bytes are copied into shared ownership, so the caller's buffer need not outlive the call.
  return run(std::make_shared<const Bytes>(actions.begin(), actions.end()), clip);
}

Status Vm::run(std::shared_ptr<const Bytes> actions, ClipId clip) {
  if (budget_ == 0 || halted_) return Status::Aborted;
  // The counter goes back down before finish, so finish sees a nonzero value just when this run
  // was started from within another one.
  ++nesting_;
  executeBlock(*this, std::move(actions), clip);
  --nesting_;
  return finish();
}

// Looks the method up, calls it if it is a function and otherwise does nothing. On the early
// exits, with scripts stopped or the clip gone for good, result is left untouched; after a call
// that failed it is set to undefined.
Status Vm::callMethod(const Value& object, std::string_view name, std::span<const Value> args, Value* result) {
  if (budget_ == 0 || halted_) return Status::Aborted;
  Object* found = nullptr;
  Object* start = object.object();
  Value self = object;
  // A clip object whose clip is gone calls on the clip now at its path.
  if (start && start->kind == ObjectKind::Clip && !host_.exists(start->clip)) {
    start = resolveClip(start);
    if (!start) return finish();
    self = Value(start);
  }
  // getOn reports the object that holds the method, which call needs as the home for super. A
  // primitive goes through get and has no such home.
  Value fn = start ? getOn(start, name, self, &found) : get(object, name);
  Value r;
  if (fn.object() && fn.object()->isFunction()) r = call(fn, self, args, found);
  if (result) *result = status_ == Status::Normal ? r : Value();
  return finish();
}

Status Vm::broadcast(std::string_view source, std::string_view event, std::span<const Value> args) {
  if (budget_ == 0 || halted_) return Status::Aborted;
  Value broadcaster = get(Value(global_), source);
  // The event name goes first and the arguments follow it, as broadcastMessage expects.
  std::vector<Value> message{Value(event)};
  message.insert(message.end(), args.begin(), args.end());
  Object* found = nullptr;
  Object* start = broadcaster.object();
  // call ignores a value that is not a function, so a broadcaster without broadcastMessage is
  // passed over silently.
  if (start) call(getOn(start, "broadcastMessage", broadcaster, &found), broadcaster, message, found);
  return finish();
}

void Vm::runIntervals(double nowMs) {
  if (halted_) return;
  // Those due run in the order they fell due, so one may still clear a later one.
  std::vector<std::pair<double, int>> dueAt;
  // The ids are gathered before anything runs, because callbacks may add or remove intervals and
  // so change the map during the loop.
  for (auto& [id, interval] : intervals_)
    if (interval.dueMs <= nowMs) dueAt.emplace_back(interval.dueMs, id);
  std::stable_sort(dueAt.begin(), dueAt.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> due;
  for (auto& [at, id] : dueAt) due.push_back(id);
  for (int id : due) {
    auto it = intervals_.find(id);
    // A callback that ran earlier in this pass has removed it.
    if (it == intervals_.end()) continue;
    // Works on a copy, since the callback may erase its own entry while it runs.
    Interval iv = it->second;
    // Rescheduling comes before the call, so a callback that clears its own interval is not
    // undone. With a period of 50 due at 100, a pass at 130 sets 150, while a pass at 400 sets
    // 400: missed turns are not made up one by one. A period of 0 waits until at least 1 ms later.
    if (iv.once) intervals_.erase(it);
    else it->second.dueMs = std::max(iv.dueMs + iv.periodMs, nowMs + (iv.periodMs > 0 ? 0 : 1));
    // With a method name the function is looked up anew at each firing, so a replaced method takes
    // effect.
    if (iv.method.empty()) {
      call(iv.function, iv.thisValue, iv.args);
      // call leaves its status behind, so it is settled here, or a throw would keep the next
      // interval from running. callMethod does this itself.
      finish();
    } else {
      callMethod(iv.thisValue, iv.method, iv.args);
    }
  }
}

int Vm::addInterval(const Value& function, const Value& thisValue, std::string method, std::vector<Value> args,
                    double periodMs, bool once) {
  // A full table answers 0 and adds nothing.
  if (intervals_.size() >= 10000) return 0;
  int id = nextInterval_++;
  // A negative, NaN or infinite period counts as 0.
  double period = std::isfinite(periodMs) && periodMs > 0 ? periodMs : 0;
  intervals_[id] = Interval{function, thisValue, std::move(method), std::move(args), period,
                            host_.movieTimeMs() + period, once};
  return id;
}

void Vm::removeInterval(int id) { intervals_.erase(id); }

// Gives the one script object that stands for a clip, made on first use and kept in clips_, so
// that comparing two references to a clip compares the same object.
Object* Vm::clipObject(ClipId clip) {
  if (clip == kNoClip) return nullptr;
  auto it = clips_.find(clip);
  if (it != clips_.end()) return it->second;
  Object* proto = protos_.object;
  if (host_.kind(clip) == ClipKind::MovieClip) {
    // A new clip takes whatever _global.MovieClip.prototype is now.
    proto = protos_.movieClip;
    // Looks at the raw properties, so no getter runs here. When prototype holds something other
    // than an object, the clip gets no prototype at all.
    if (const Property* c = global_->props.find("MovieClip", true); c && c->value.object() && !c->isVirtual())
      if (const Property* p = c->value.object()->props.find("prototype", true); p && !p->isVirtual())
        proto = p->value.object();
  } else if (host_.kind(clip) == ClipKind::TextField) {
    // A field takes TextField.prototype, from version 6 where there is
    // one; before, it passes for a movie clip.
    Object* fallback = version_ < 6 ? currentPrototype("MovieClip", protos_.movieClip).object() : protos_.object;
    if (Object* p = currentPrototype("TextField", fallback).object()) proto = p;
    installTextFieldProperties(*this);
  }
  Object* o = newObject(proto);
  o->kind = ObjectKind::Clip;
  o->clip = clip;
  // Noted while the clip still exists, because resolveClip needs the path after it is gone.
  o->clipPath = targetPath(clip, false);
  clips_[clip] = o;
  // The player's version is a variable of the first movie.
  if (host_.parent(clip) == kNoClip && host_.levelNumber(clip) == 0) define(o, "$version", Value("WIN 9,0,999,0"));
  return o;
}

// Forgets the link from clip to object. A script may still hold the object, which then finds its
// clip again by path through resolveClip.
void Vm::releaseClip(ClipId clip) { clips_.erase(clip); }

// Gives back other objects and live clips unchanged. For a clip that is gone, it follows the
// stored path from its level down and returns the object of the clip there now, or null when a
// step is missing.
Object* Vm::resolveClip(Object* o) {
  if (!o || o->kind != ObjectKind::Clip || host_.exists(o->clip)) return o;
  std::string_view path = o->clipPath;
  if (path.substr(0, 6) != "_level") return nullptr;
  std::size_t dot = path.find('.');
  std::string_view digits = path.substr(6, dot == std::string_view::npos ? std::string_view::npos : dot - 6);
  int level = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9' || level > 100000) return nullptr;
    level = level * 10 + (ch - '0');
  }
  ClipId c = host_.level(level);
  // For "_level0.menu.item" dot is first 7 and next 12, which cuts out "menu"; then next is npos,
  // which cuts out "item" and ends the loop.
  while (c != kNoClip && dot != std::string_view::npos) {
    std::size_t next = path.find('.', dot + 1);
    std::string_view name = path.substr(dot + 1, next == std::string_view::npos ? std::string_view::npos : next - dot - 1);
    c = host_.child(c, name, caseSensitive());
    dot = next;
  }
  return c != kNoClip && host_.exists(c) ? clipObject(c) : nullptr;
}

// Climbs to the topmost clip, collecting names, and writes them in reverse. A nested clip gives
// "_level0.menu.item" with dots and "/menu/item" with slashes; on level 2 the slash form starts
// with "_level2".
std::string Vm::targetPath(ClipId clip, bool slashes) {
  std::vector<std::string> names;
  ClipId c = clip;
  // The cap ends the climb even if the parents formed a loop.
  for (int hops = 0; c != kNoClip && hops < 1000; ++hops) {
    ClipId up = host_.parent(c);
    if (up == kNoClip) break;
    names.push_back(primitiveToString(host_.getProperty(c, ClipProperty::Name), version_));
    c = up;
  }
  int level = host_.levelNumber(c);
  std::string out;
  if (!slashes || level != 0) {
    out = "_level";
    out += std::to_string(level);
  }
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    out += slashes ? '/' : '.';
    out += *it;
  }
  // The topmost clip of level 0 has no names in slash form, so it is written as a lone slash.
  if (out.empty()) out.push_back('/');
  return out;
}

Object* Vm::newObject(Object* proto) {
  // Going over the limit stops the script, but an object is still made, so callers can use the
  // result without a null check.
  if (objects_.size() >= limits_.maxObjects) abort();
  objects_.push_back(std::make_unique<Object>());
  Object* o = objects_.back().get();
  // The prototype link is an ordinary property, which is how scripts can read and replace it. The
  // flags keep it out of for-in and protect it from delete.
  if (proto) o->props.add("__proto__").value = Value(proto);
  if (o->props.all().size()) o->props.all().back().flags = kDontEnum | kDontDelete;
  return o;
}

Object* Vm::newArray(std::span<const Value> items) {
  Object* a = newObject(protos_.array);
  a->kind = ObjectKind::Array;
  // An array keeps its length in primitive. It has to be a number before define compares indexes
  // with it.
  a->primitive = Value(0);
  for (std::size_t i = 0; i < items.size(); ++i) define(a, std::to_string(i), items[i]);
  a->primitive = Value(static_cast<double>(items.size()));
  return a;
}

void Vm::markAsFunction(Object* f) {
  f->kind = ObjectKind::Function;
  // Flash 5 has no Function class: a function's link to it is hidden there.
  if (Property* p = f->props.find("__proto__", true)) p->flags |= kVersion6;
  // Functions made before Function's prototype has a constructor go without one.
  if (const Property* c = protos_.function->props.find("constructor", true))
    define(f, "constructor", c->value, kDontEnum | kDontDelete);
}

Object* Vm::newNative(NativeFunction fn, Object* prototype) {
  Object* f = newObject(protos_.function);
  markAsFunction(f);
  f->native = fn;
  // The two objects point at each other: prototype on the function and constructor on the
  // prototype.
  if (prototype) {
    define(f, "prototype", Value(prototype), kDontEnum | kDontDelete);
    define(prototype, "constructor", Value(f), kDontEnum | kDontDelete);
  }
  return f;
}

// Has three outcomes: the fallback when the class is missing or hidden from this version,
// undefined when the class name holds no object, and otherwise whatever its prototype property
// holds. linkTo understands all three.
Value Vm::currentPrototype(std::string_view className, Object* fallback) {
  const Property* c = findVisible(global_, className);
  if (!c) return Value(fallback);
  return c->value.isObject() ? get(c->value, "prototype") : Value();
}

// Undefined removes the link, and other values, null included, are stored as they are. The flags
// are reset each time, which drops version bits set before.
void Vm::linkTo(Object* o, const Value& prototype) {
  Property* p = o->props.find("__proto__", true);
  if (prototype.isUndefined()) {
    if (p) o->props.remove("__proto__", true);
    return;
  }
  if (!p) p = &o->props.add("__proto__");
  p->value = prototype;
  p->flags = kDontEnum | kDontDelete;
}

Object* Vm::newScriptFunction(std::unique_ptr<ScriptFunction> fn) {
  // A function takes its prototypes from the classes as they are now, even
  // when the movie replaced them.
  Object* f = newObject(protos_.function);
  linkTo(f, currentPrototype("Function", protos_.function));
  // Has to come after linkTo, which would otherwise wipe the version flag that this puts on
  // __proto__.
  markAsFunction(f);
  f->script = std::move(fn);
  // Starts without a link and gets one from the current Object class, so the fallback is used just
  // when that class is missing.
  Object* prototype = newObject(nullptr);
  linkTo(prototype, currentPrototype("Object", protos_.object));
  define(f, "prototype", Value(prototype), kDontEnum | kDontDelete);
  define(prototype, "constructor", Value(f), kDontEnum | kDontDelete);
  return f;
}

Object* Vm::defineNative(Object* on, std::string_view name, NativeFunction fn, std::uint16_t flags) {
  Object* f = newNative(fn);
  define(on, name, Value(f), flags);
  return f;
}

// A property hidden from this version reads as absent though it is still stored. Code that must
// see it, such as setOwn and define, searches props directly.
Property* Vm::findVisible(Object* o, std::string_view name) {
  Property* p = o->props.find(name, caseSensitive());
  return p && visibleIn(p->flags, version_) ? p : nullptr;
}

// Answers true when the name is built in, even if the value is undefined, as for a level that is
// not loaded. False tells the caller to go on looking, and is also the answer for a clip that is
// gone.
bool Vm::getClipSpecial(Object* clipObj, std::string_view name, Value& out) {
  if (name.empty() || name[0] != '_') return false;
  ClipId clip = clipObj->clip;
  if (!host_.exists(clip)) return false;
  int index = clipPropertyIndex(name);
  if (index == static_cast<int>(ClipProperty::Target)) {
    out = Value(targetPath(clip, true));
    return true;
  }
  if (index == static_cast<int>(ClipProperty::DropTarget)) {
    ClipId target = host_.dropTarget(clip);
    // With nothing under the clip the answer is an empty string, not undefined.
    out = Value(target != kNoClip && host_.exists(target) ? targetPath(target, true) : std::string());
    return true;
  }
  if (index >= 0) {
    out = host_.getProperty(clip, static_cast<ClipProperty>(index));
    return true;
  }
  if (equalsFolded(name, "_parent")) {
    ClipId up = host_.parent(clip);
    out = up ? Value(clipObject(up)) : Value();
    return true;
  }
  if (equalsFolded(name, "_root")) {
    ClipId c = clip;
    // Climbs from this clip, so a clip on level 2 gets the topmost clip of level 2 as its _root.
    for (int hops = 0; host_.parent(c) != kNoClip && hops < 1000; ++hops) c = host_.parent(c);
    out = Value(clipObject(c));
    return true;
  }
  if (int level = levelIndex(name); level >= 0) {
    ClipId l = host_.level(level);
    out = l ? Value(clipObject(l)) : Value();
    return true;
  }
  return false;
}

namespace {
bool isNumericProperty(ClipProperty p) {
  switch (p) {
    case ClipProperty::XScale: case ClipProperty::YScale:
    case ClipProperty::Alpha: case ClipProperty::Rotation:
      return true;
    default:
      return false;
  }
}
// These are handed to the host unconverted; setClipSpecial makes primitives of the rest.
bool convertsItself(ClipProperty p) {
  return p == ClipProperty::FocusRect || p == ClipProperty::Width || p == ClipProperty::Height || p == ClipProperty::X ||
         p == ClipProperty::Y;
}
}  // namespace

// True means the name was a built-in property and is dealt with, even when nothing was written
// because the clip is gone or the name is _target. The caller then makes no variable of that name.
bool Vm::setClipSpecial(Object* clipObj, std::string_view name, const Value& value) {
  int index = clipPropertyIndex(name);
  if (index < 0) return false;
  if (host_.exists(clipObj->clip) && index != static_cast<int>(ClipProperty::Target))
    // _focusrect, _x, _y, _width and _height convert their value themselves, by
    // their own rules; the others ask an object for a number first (a Date
    // gives its time).
    host_.setProperty(clipObj->clip, static_cast<ClipProperty>(index),
                      convertsItself(static_cast<ClipProperty>(index)) ? value
                      : isNumericProperty(static_cast<ClipProperty>(index)) ? toPrimitive(value, Hint::Number)
                                                                             : toPrimitive(value));
  return true;
}

// Walks from start up the prototypes and returns the first visible property. Getters run with
// thisValue, not with the prototype that holds them. foundOn is set for stored properties alone;
// levels, children and built-in clip properties leave it as it was.
Value Vm::getOn(Object* start, std::string_view name, const Value& thisValue, Object** foundOn) {
  Object* o = start;
  int hops = 0;
  for (; o && hops < kMaxProtoHops; ++hops) {
    if (Property* p = findVisible(o, name)) {
      if (foundOn) *foundOn = o;
      if (p->isVirtual()) return call(Value(p->getter), thisValue, {});
      return p->value;
    }
    // A clip's own variables come first, then the levels, then its
    // children, then its other built-in properties, then its prototypes.
    if (hops == 0 && o->kind == ObjectKind::Clip && host_.exists(o->clip)) {
      if (int level = levelIndex(name); level >= 0) {
        ClipId l = host_.level(level);
        return l ? Value(clipObject(l)) : Value();
      }
      if (ClipId child = host_.child(o->clip, name, caseSensitive())) return Value(clipObject(child));
      Value special;
      if (getClipSpecial(o, name, special)) return special;
      // A field's own properties came with its class, in version 6.
      if (version_ >= 6 && host_.kind(o->clip) == ClipKind::TextField &&
          host_.getTextFieldProperty(o->clip, name, special))
        return special;
    }
    o = o->proto(version_);
  }
  // A chain that loops back on itself ends here too, since it would run on without the cap.
  if (hops >= kMaxProtoHops) abort();
  return Value();
}

// A primitive is read as the wrapper the player makes for it, which owns a
// __proto__ and (from SWF 6) a __constructor__.
Value Vm::primitiveMember(Object* proto, std::string_view name, const Value& primitive) {
  if (name == "__proto__") return Value(proto);
  if (name == "__constructor__" && version_ >= 6) {
    const Property* c = proto ? proto->props.find("constructor", true) : nullptr;
    return c ? c->value : Value();
  }
  // The primitive stays the this value, so a getter on String.prototype sees the string itself.
  return getOn(proto, name, primitive);
}

// Asks for built-in properties before variables, the reverse of getOn, so a variable named _x does
// not hide the clip's position here.
Value Vm::getClipProperty(Object* clip, std::string_view name) {
  Value special;
  if (clip->kind == ObjectKind::Clip && getClipSpecial(clip, name, special)) return special;
  return get(Value(clip), name);
}

Value Vm::get(const Value& object, std::string_view name) {
  switch (object.type()) {
    case Type::Undefined:
    case Type::Null: return Value();
    case Type::String:
    case Type::Number:
    case Type::Boolean: return primitiveMember(object, name);
    case Type::Object: break;
  }
  Object* o = object.object();
  if (o->kind == ObjectKind::Clip && !host_.exists(o->clip)) {
    // The object found stands for a live clip, so this calls itself once at most.
    Object* live = resolveClip(o);
    return live ? get(Value(live), name) : Value();
  }
  // An array's length lives in primitive rather than among the properties, so getOn would miss it.
  if (o->kind == ObjectKind::Array && name == "length") return o->primitive;
  if (o->kind == ObjectKind::Super) {
    // super starts one prototype above the home of the running method but keeps the instance as
    // this, so inherited methods still work on the instance.
    Object* from = o->superHome ? o->superHome->proto() : nullptr;
    return from ? getOn(from, name, Value(o->superThis)) : Value();
  }
  Object* found = nullptr;
  Value v = getOn(o, name, object, &found);
  if (found || name == "__resolve" || failed()) return v;
  // A property found nowhere is asked of the object's __resolve, when it has
  // one; version bits do not hide __resolve.
  Object* resolver = o;
  const Property* r = nullptr;
  for (int hops = 0; resolver && !r && hops <= kMaxProtoHops; ++hops) {
    r = resolver->props.find("__resolve", caseSensitive());
    if (!r) resolver = resolver->proto(version_);
  }
  if (!r) return v;
  Value resolve = r->isVirtual() ? call(Value(r->getter), object, {}) : r->value;
  if (!resolve.object() || !resolve.object()->isFunction()) return v;
  Value arg[1] = {Value(std::string(name))};
  // The callback gets the missing name and runs on the object first asked, with the prototype that
  // holds __resolve as its home.
  return call(resolve, object, arg, resolver);
}

// A primitive reaches its members through whatever _global.String (Number,
// Boolean) is now: a script function put there is run as the constructor.
Value Vm::primitiveMember(const Value& v, std::string_view name) {
  const char* className = v.isString() ? "String" : v.isNumber() ? "Number" : "Boolean";
  Value ctor = get(Value(global_), className);
  Object* c = ctor.object();
  if (!c || !c->isFunction()) return Value();
  if (c->native) {
    // Strings are stored as UTF-8 but counted in UTF-16 units: an accented letter stored in two
    // bytes counts as 1.
    if (v.isString() && name == "length") return Value(static_cast<double>(utf16Length(v.string())));
    Object* proto = get(ctor, "prototype").object();
    return proto ? primitiveMember(proto, name, v) : Value();
  }
  Value args[1] = {v};
  // Each such read constructs an object anew, so the constructor's side effects happen per read.
  return get(construct(ctor, args), name);
}

// Stores a value on an object, giving way to the setters found along its chain. The cases go in
// order: a hidden own property, a setter or plain property met on the way, and last a new property
// on the object itself. Read-only properties and those without a setter ignore the assignment
// silently.
void Vm::setOwn(Object* o, std::string_view name, const Value& value, const Value& thisValue) {
  // An own property hidden from this version takes the value and shows from then
  // on, keeping its other flags, except that SWF 6 writes through to one hidden only by the SWF 7 bit (and it stays hidden).
  if (Property* own = o->props.find(name, caseSensitive()); own && !visibleIn(own->flags, version_)) {
    // Clearing the SWF 7 bit in a copy of the flags tests whether that bit alone hides the
    // property. If so, version 6 takes the other branches and leaves the flags alone.
    if (version_ != 6 || !visibleIn(own->flags & ~kVersion7, version_)) {
      own->value = value;
      own->getter = own->setter = nullptr;
      own->flags &= ~kVersionBits;
    } else if (own->isVirtual()) {
      if (own->setter) {
        Value arg[1] = {value};
        call(Value(own->setter), thisValue, arg);
      }
    } else if (!(own->flags & kReadOnly)) {
      own->value = value;
    }
    return;
  }
  Object* p = o;
  int hops = 0;
  // __proto__ is always the object's own: no setter up the chain takes it.
  bool own = name == "__proto__";
  // For __proto__ the loop looks at the object itself and stops, so assigning it changes this
  // object's link rather than that of a prototype.
  for (; p && hops < kMaxProtoHops && (!own || p == o); ++hops) {
    Property* prop = findVisible(p, name);
    if (prop) {
      if (prop->isVirtual()) {
        if (prop->setter && !(prop->flags & kReadOnly)) {
          Value arg[1] = {value};
          call(Value(prop->setter), thisValue, arg);
        }
        return;
      }
      if (p == o) {
        if (!(prop->flags & kReadOnly)) prop->value = value;
        return;
      }
      // A plain property up the chain does not hide a setter further up.
    }
    p = p->proto(version_);
  }
  if (hops >= kMaxProtoHops) {
    abort();
    return;
  }
  // Nothing took the value, so it becomes the object's own property and from now on hides a plain
  // one of the same name further up.
  o->props.add(std::string(name)).value = value;
}

// Routes an assignment by the kind of object; a target that is no object is ignored. For a clip
// the built-in properties come first, then those of a text field, then plain variables, and just
// the last of these reach watchers and variableChanged.
void Vm::set(const Value& object, std::string_view name, const Value& value) {
  Object* o = object.object();
  if (!o) return;
  if (o->kind == ObjectKind::Clip && !host_.exists(o->clip)) {
    if (Object* live = resolveClip(o)) set(Value(live), name, value);
    return;
  }
  if (o->kind == ObjectKind::Clip && setClipSpecial(o, name, value)) return;
  if (version_ >= 6 && o->kind == ObjectKind::Clip && host_.kind(o->clip) == ClipKind::TextField &&
      host_.setTextFieldProperty(o->clip, name, value))
    return;
  if (o->kind == ObjectKind::Array) {
    // length keeps whatever it is given ("har", -4, 3.4); the elements from
    // its integer part on go.
    if (name == "length") {
      // The conversion may run a script's valueOf, so it is done before the elements are looked
      // over.
      double n = toNumber(value);
      // 3.4 cuts from index 3 on. A value that is no number counts as 0 and clears the elements.
      double cut = std::isnan(n) ? 0 : std::trunc(n);
      // Names are gathered first, as removing during the loop would disturb the list being walked.
      std::vector<std::string> doomed;
      for (const Property& p : o->props.all()) {
        std::uint32_t index;
        if (arrayIndex(p.name, index) && static_cast<double>(index) >= cut) doomed.push_back(p.name);
      }
      for (const std::string& d : doomed) o->props.remove(d, true);
      o->primitive = value;
      return;
    }
    // An index at or past the length, negative ones too, moves it.
    double index;
    if (signedIndex(name, index)) {
      // A length held as an object compares as NaN, which no index reaches, so the length stays.
      // With a length of -4, storing at -3 makes it -2.
      double length = o->primitive.isObject() ? std::nan("") : primitiveToNumber(o->primitive, version_);
      if (index >= length) o->primitive = Value(index + 1);
    }
  }
  if (o->kind == ObjectKind::Super) {
    if (o->superThis) set(Value(o->superThis), name, value);
    return;
  }
  if (!o->watchers.empty()) setOwn(o, name, watched(o, name, value), object);
  else setOwn(o, name, value, object);
  if (o->kind == ObjectKind::Clip) host_.variableChanged(o->clip, name);
}

// The value a watcher makes of an assignment: its callback's answer.
Value Vm::watched(Object* o, std::string_view name, const Value& value) {
  std::size_t i = 0;
  for (; i < o->watchers.size(); ++i)
    if (sameName(o->watchers[i].name, name)) break;
  // A callback that assigns the property it watches gets the value through unchanged, which keeps
  // it from calling itself without end.
  if (i == o->watchers.size() || o->watchers[i].running) return value;
  // The callback receives the name, the old value, the new value and the data given with the
  // watch.
  Value args[4] = {Value(name), get(Value(o), name), value, o->watchers[i].data};
  // Copied out because the callback may change the list of watchers.
  Object* callback = o->watchers[i].callback;
  o->watchers[i].running = true;
  Value result = call(Value(callback), Value(o), args);
  // The callback may have unwatched or watched again: find it anew.
  for (Watcher& w : o->watchers)
    if (w.callback == callback && sameName(w.name, name)) w.running = false;
  return result;
}

// Puts a property in place directly, without asking setters, read-only flags, version bits or
// watchers, and replaces the old flags. That is what built-ins need; assignments from script
// belong in set.
void Vm::define(Object* object, std::string_view name, const Value& value, std::uint16_t flags) {
  Property* p = object->props.find(name, caseSensitive());
  if (!p) p = &object->props.add(std::string(name));
  p->value = value;
  p->getter = p->setter = nullptr;
  p->flags = flags;
  std::uint32_t index;
  // Keeps the length above the highest index defined: defining "5" in an empty array makes it 6.
  if (object->kind == ObjectKind::Array && arrayIndex(name, index) && index >= arrayLength(object))
    object->primitive = Value(static_cast<double>(index) + 1);
}

bool Vm::hasOwn(Object* object, std::string_view name) {
  if (object->hasBuiltinLength() && name == "length") return true;
  return findVisible(object, name) != nullptr;
}

// For a clip the built-in properties and children count as present. No getter of a stored property
// runs, as just its presence is tested.
bool Vm::has(Object* object, std::string_view name) {
  if (object->kind == ObjectKind::Clip) {
    Value ignored;
    if (getClipSpecial(object, name, ignored)) return true;
    if (host_.exists(object->clip) && host_.child(object->clip, name, caseSensitive())) return true;
  }
  Object* o = object;
  for (int hops = 0; o && hops < kMaxProtoHops; ++hops, o = o->proto())
    if (hasOwn(o, name)) return true;
  return false;
}

bool Vm::remove(Object* object, std::string_view name) {
  Property* p = findVisible(object, name);
  // Absent, hidden and protected properties all answer false and stay as they are.
  if (!p || (p->flags & kDontDelete)) return false;
  // From Flash 7 on, deleting __proto__ removes the property, not the link.
  if (p->name == "__proto__" && version_ >= 7) object->hiddenProto = object->proto();
  return object->props.remove(name, caseSensitive());
}

std::vector<std::string> Vm::enumerate(Object* object) {
  std::vector<std::string> names;
  // Holds the names already met, including those that are not listed, so that a property barred
  // from for-in also hides its namesake further up the chain.
  std::vector<std::string> seen;
  auto seenBefore = [&](const std::string& n) {
    for (const std::string& s : seen)
      if (sameName(s, n)) return true;
    return false;
  };
  Object* o = object;
  for (int hops = 0; o && hops < kMaxProtoHops; ++hops, o = o->proto()) {
    const auto& props = o->props.all();
    if (hops == 0 && o->hasBuiltinLength() && o != protos_.array) {
      seen.push_back("length");
      if (!(o->lengthFlags & kDontEnum)) names.push_back("length");
    }
    // Goes backwards, so the property added last is listed first.
    for (auto it = props.rbegin(); it != props.rend(); ++it) {
      if (seenBefore(it->name)) continue;  // version bits do not hide from for-in
      seen.push_back(it->name);
      if (!(it->flags & kDontEnum)) names.push_back(it->name);
    }
    if (hops == 0 && o->kind == ObjectKind::Clip && host_.exists(o->clip))
      for (std::string& child : host_.childNames(o->clip))
        if (!seenBefore(child)) names.push_back(std::move(child));
    // Each object costs as many steps as it has properties. When the budget runs out, the names
    // gathered so far are returned.
    if (!charge(props.size())) break;
  }
  return names;
}

// Reduces whatever length holds to a usable count: 3.7 gives 3, while -4, NaN and infinity give 0,
// and large values stop at 2147483647. For a real array no script runs; for other objects, reading
// length may call a getter.
std::uint32_t Vm::arrayLength(Object* array) {
  if (array->kind == ObjectKind::Array) {
    const Value& l = array->primitive;
    double n = l.isObject() ? std::nan("") : primitiveToNumber(l, version_);
    return std::isfinite(n) && n > 0 ? static_cast<std::uint32_t>(std::min(n, 2147483647.0)) : 0;
  }
  double n = toNumber(get(Value(array), "length"));
  return std::isfinite(n) && n > 0 ? static_cast<std::uint32_t>(std::min(n, 2147483647.0)) : 0;
}

void Vm::setArrayLength(Object* array, std::uint32_t length) {
  if (array->kind != ObjectKind::Array) {
    set(Value(array), "length", Value(static_cast<double>(length)));
    return;
  }
  // Growing needs no scan, since missing elements are simply not stored.
  if (length < arrayLength(array)) {
    auto& props = array->props.all();
    std::vector<std::string> doomed;
    for (const Property& p : props) {
      std::uint32_t index;
      if (arrayIndex(p.name, index) && index >= length) doomed.push_back(p.name);
    }
    for (const std::string& n : doomed) array->props.remove(n, true);
  }
  array->primitive = Value(static_cast<double>(length));
}

// Runs a native or script function and returns undefined when the target is no function or the
// script has already failed. home is the object the method was found on, from which super goes up.
// The status is left as the callee set it, so callers check it or use finish.
Value Vm::call(const Value& function, const Value& thisValue, std::span<const Value> args, Object* home, bool plain) {
  Object* f = function.object();
  if (failed() || !f) return Value();
  if (f->kind == ObjectKind::Super) {
    // super(...) runs the parent class's constructor on this instance.
    Object* superHome = f->superHome;
    Value ctor = superHome ? getOn(superHome, "__constructor__", Value(f->superThis)) : Value();
    // The home moves up by one, so a super call inside the parent's constructor reaches the
    // grandparent instead of the same constructor again.
    return call(ctor, Value(f->superThis), args, superHome ? superHome->proto() : nullptr);
  }
  if (!f->isFunction()) return Value();
  if (depth_ >= limits_.maxCallDepth) {
    // Recursion past the limit stops the movie's scripts for good, as in Flash.
    halted_ = true;
    abort();
    return Value();
  }
  ++depth_;
  Value result;
  if (f->native) {
    // A native method on a clip object works on the clip it stands for now.
    Value self = thisValue;
    if (Object* t = thisValue.object(); t && t->kind == ObjectKind::Clip && !host_.exists(t->clip))
      if (Object* live = resolveClip(t)) self = Value(live);
    CallInfo info{self, args, f, false};
    result = f->native(*this, info);
  } else {
    // The stack tells running code whether it was called or constructed. A plain call inside a
    // constructor pushes its own false, so it does not pass for a construction.
    constructing_.push_back(false);
    result = executeFunction(*this, f, thisValue, args, home, plain);
    constructing_.pop_back();
  }
  --depth_;
  return result;
}

// Makes an object linked to the constructor's prototype and runs the constructor on it. When
// prototype is no object, the new object has no link at all.
Value Vm::construct(const Value& constructor, std::span<const Value> args) {
  Object* c = constructor.object();
  if (failed() || !c || !c->isFunction()) return Value();
  Object* prototype = get(constructor, "prototype").object();
  Object* o = newObject(prototype);
  // Set before the constructor runs, so that the constructor can already see it.
  define(o, "__constructor__", constructor, kDontEnum | kVersion6);
  if (version_ < 7) define(o, "constructor", constructor, kDontEnum);
  if (depth_ >= limits_.maxCallDepth) {
    abort();
    return Value();
  }
  ++depth_;
  Value result;
  if (c->native) {
    CallInfo info{Value(o), args, c, true};
    result = c->native(*this, info);
  } else {
    constructing_.push_back(true);
    executeFunction(*this, c, Value(o), args, prototype);
    constructing_.pop_back();
  }
  --depth_;
  // A native constructor may return another object to take the place of the new one. What a script
  // constructor returns is dropped, because result stays undefined there.
  return result.isObject() ? result : Value(o);
}

bool Vm::instanceOf(const Value& value, Object* constructor) {
  Object* o = value.object();
  if (!o || !constructor) return false;
  Object* prototype = get(Value(constructor), "prototype").object();
  Object* p = o->proto(version_, true);
  for (int hops = 0; p && hops < kMaxProtoHops; ++hops, p = p->proto(version_, true)) {
    // When the constructor has no prototype object this matches nothing, and just the interfaces
    // can still give true.
    if (p == prototype) return true;
    for (Object* i : p->interfaces)
      if (i == constructor) return true;
  }
  return false;
}

// A method of `o` for a conversion; a super object lends its instance.
Value Vm::conversionMethod(Object* o, std::string_view name, Value& self, Object*& found) {
  if (o->kind != ObjectKind::Super) return getOn(o, name, self, &found);
  // self becomes the instance, so the caller runs the method on it rather than on the super
  // object.
  self = Value(o->superThis);
  Object* from = o->superHome ? o->superHome->proto() : nullptr;
  return from ? getOn(from, name, self, &found) : Value();
}

// The hint picks the route. A clip gives its path, or undefined where a number is wanted; a String
// hint goes to toString; the rest ask valueOf. The result may still be an object, so callers have
// to check before using it as a primitive.
Value Vm::toPrimitive(const Value& v, Hint hint) {
  Object* o = v.object();
  if (!o) return v;
  if (o->kind == ObjectKind::Clip) {
    if (hint == Hint::Number) return Value();
    o = resolveClip(o);
    return o ? Value(targetPath(o->clip, false)) : Value("");
  }
  if (hint == Hint::String) return Value(toString(v));
  if (hint == Hint::None && o->kind == ObjectKind::Date && version_ >= 6) {
    // A date asks toString only and may keep being an object (Flash 6 on).
    Object* found = nullptr;
    Value self = v;
    Value fn = conversionMethod(o, "toString", self, found);
    return fn.object() && fn.object()->isFunction() ? call(fn, self, {}, found) : v;
  }
  // valueOf first; when it gives no primitive, toString, as Flash Player does.
  Object* found = nullptr;
  Value self = v;
  Value fn = conversionMethod(o, "valueOf", self, found);
  // Without a valueOf the object has no value at all.
  Value result = fn.object() && fn.object()->isFunction() ? call(fn, self, {}, found) : Value();
  // Nor has a Flash 5 function whose valueOf gives an object: it counts as 0.
  if (version_ < 6 && o->isFunction() && result.isObject()) return Value();
  return result;
}

double Vm::toNumber(const Value& v) {
  if (!v.isObject()) return primitiveToNumber(v, version_);
  // A clip's valueOf is the clip: no number, in every version.
  if (v.object()->kind == ObjectKind::Clip) return std::nan("");
  Value p = toPrimitive(v, Hint::Number);
  // An answer that is still an object counts as NaN, so nothing is converted a second time.
  return p.isObject() ? std::nan("") : primitiveToNumber(p, version_);
}

std::string Vm::toString(const Value& v) {
  Object* o = v.object();
  if (!o) return primitiveToString(v, version_);
  // A conversion that recurses to the depth limit fails quietly, as in Flash.
  if (depth_ >= limits_.maxCallDepth) return "[type Object]";
  if (o->kind == ObjectKind::Clip) return toPrimitive(v).string();
  // A String object converts to its own text without asking toString.
  if (o->kind == ObjectKind::String && o->primitive.isString()) return o->primitive.string();
  Object* found = nullptr;
  Value self = v;
  Value method = conversionMethod(o, "toString", self, found);
  if (!method.object() || !method.object()->isFunction()) return o->isFunction() ? "[type Function]" : "[type Object]";
  Value result = call(method, self, {}, found);
  // Only a string answer counts; anything else reads as an object.
  return result.isString() ? result.string() : "[type Object]";
}

// Undefined and null give a null pointer, which callers have to test. An object is returned as it
// is, while a primitive gets a new wrapper each time, so two wrappers of one value are different
// objects.
Object* Vm::toObject(const Value& v) {
  Object* proto = nullptr;
  ObjectKind kind = ObjectKind::Plain;
  switch (v.type()) {
    case Type::Undefined:
    case Type::Null: return nullptr;
    case Type::Object: return v.object();
    case Type::String: proto = protos_.string, kind = ObjectKind::String; break;
    case Type::Number: proto = protos_.number, kind = ObjectKind::Number; break;
    case Type::Boolean: proto = protos_.boolean, kind = ObjectKind::Boolean; break;
  }
  Object* o = newObject(proto);
  o->kind = kind;
  o->primitive = v;
  if (kind == ObjectKind::String) define(o, "length", Value(static_cast<double>(utf16Length(v.string()))), kDontEnum | kDontDelete);
  return o;
}

std::string Vm::typeOf(const Value& v) {
  switch (v.type()) {
    case Type::Undefined: return "undefined";
    case Type::Null: return "null";
    case Type::Boolean: return "boolean";
    case Type::Number: return "number";
    case Type::String: return "string";
    case Type::Object: break;
  }
  Object* o = v.object();
  if (o->kind == ObjectKind::Clip) {
    o = resolveClip(o);
    // A text field and a clip that can no longer be found both read as "object".
    return o && host_.kind(o->clip) == ClipKind::MovieClip ? "movieclip" : "object";
  }
  return o->isFunction() ? "function" : "object";
}

void Vm::throwValue(const Value& v) {
  // An abort outranks a throw; otherwise a script could catch its way out of a stop.
  if (status_ == Status::Aborted) return;
  status_ = Status::Thrown;
  thrown_ = v;
}

// Taking the value also returns the status to normal, so scripts can go on from here.
Value Vm::takeThrown() {
  Value v = thrown_;
  thrown_ = Value();
  status_ = Status::Normal;
  return v;
}

// Takes steps off the frame's budget and answers false when the script has to stop. Loops in
// native code that grow with the data should call it and leave on false, as enumerate does.
bool Vm::charge(std::uint64_t steps) {
  bool overTime = false;
  sinceClock_ += steps;
  // The clock is read about once per 65536 steps, which keeps its cost out of the common path.
  if (sinceClock_ >= 65536) {
    sinceClock_ = 0;
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - frameStart_;
    overTime = spent.count() > limits_.msPerFrame;
  }
  if (budget_ < steps || overTime) {
    // Zeroed for overtime as well, so run, callMethod and broadcast refuse to start until
    // beginFrame refills it.
    budget_ = 0;
    abort();
    return false;
  }
  budget_ -= steps;
  return true;
}

// A string over the limit stops the script and comes back cut to the limit, so what is stored
// stays bounded even then.
std::string Vm::clampString(std::string s) {
  if (s.size() > limits_.maxStringBytes) {
    abort();
    s.resize(limits_.maxStringBytes);
  }
  return s;
}


void Vm::markValue(const Value& v, std::vector<Object*>& work) {
  if (Object* o = v.object(); o && !o->marked) {
    // Marked when queued rather than when visited, so each object enters the list once and cycles
    // come to an end.
    o->marked = true;
    work.push_back(o);
  }
}

void Vm::mark(Object* o, std::vector<Object*>& work) { markValue(Value(o), work); }

// Marks what the roots reach, then drops the rest. A new member that holds a Value or an Object
// pointer has to be marked here too, or its object is freed while still in use.
void Vm::collectGarbage() {
  std::vector<Object*> work;
  mark(global_, work);
  for (Object* p : {protos_.object, protos_.function, protos_.array, protos_.string, protos_.number,
                    protos_.boolean, protos_.date, protos_.movieClip, protos_.error, protos_.stage})
    if (p) mark(p, work);
  for (auto& [id, o] : clips_) mark(o, work);
  for (auto& [id, iv] : intervals_) {
    markValue(iv.function, work);
    markValue(iv.thisValue, work);
    for (const Value& a : iv.args) markValue(a, work);
  }
  // Values left on the script stack are roots, so a collection in the middle of a run would not
  // lose them.
  for (const Value& v : stack_) markValue(v, work);
  for (const TextLoads::Pending& p : textLoads.pending()) markValue(p.target, work);
  for (const ClipLoads::Pending& p : clipLoads.pending()) {
    markValue(p.loader, work);
    markValue(p.target, work);
  }
  markValue(thrown_, work);
  if (running_) mark(running_, work);
  for (auto& [linkage, constructor] : classes_) mark(constructor, work);
  if (attachInit_.init) mark(attachInit_.init, work);
  // A work list stands in for recursion, so a long chain of objects does not use up the C++ stack.
  while (!work.empty()) {
    Object* o = work.back();
    work.pop_back();
    for (const Property& p : o->props.all()) {
      markValue(p.value, work);
      if (p.getter) mark(p.getter, work);
      if (p.setter) mark(p.setter, work);
    }
    // A closure keeps alive the objects of the scopes it was made in.
    if (o->script)
      for (Object* s : o->script->scope) mark(s, work);
    for (Object* i : o->interfaces) mark(i, work);
    for (const Value& v : o->slots) markValue(v, work);
    if (o->superThis) mark(o->superThis, work);
    if (o->superHome) mark(o->superHome, work);
    // This link is no longer among the properties after __proto__ was deleted, so the loop above
    // does not see it.
    if (o->hiddenProto) mark(o->hiddenProto, work);
    for (const Watcher& w : o->watchers) {
      mark(w.callback, work);
      markValue(w.data, work);
    }
  }
  // Survivors move to the front in their old order. Just the owning pointers move, so Object
  // addresses held elsewhere stay valid.
  std::size_t kept = 0;
  for (auto& o : objects_) {
    if (o->marked) {
      // Cleared for the next collection, which would otherwise skip the object and what it refers
      // to.
      o->marked = false;
      objects_[kept++] = std::move(o);
    }
  }
  objects_.resize(kept);
  // Sets the base for finish's growth test, so the next collection waits in proportion to what is
  // alive now.
  liveAfterLastGc_ = kept;
}

}  // namespace engine::script
