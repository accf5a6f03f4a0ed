#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/script/clip_loads.h"
#include "engine/script/function.h"
#include "engine/script/host.h"
#include "engine/script/object.h"
#include "engine/script/random.h"
#include "engine/script/text_loads.h"
#include "engine/script/value.h"

namespace engine::script {

struct Limits {
  std::uint64_t instructionsPerFrame = 10'000'000;  // then the frame's scripts stop, the movie goes on
  double msPerFrame = 5000;  // the same for time, as some steps cost far more than others
  int maxCallDepth = 256;                           // as Flash Player
  std::size_t maxObjects = 2'000'000;
  std::size_t maxStringBytes = 16u << 20;
  std::size_t maxScopeDepth = 64;
};

// How a script ended: normally, by an exception nobody caught, or stopped by a limit.
enum class Status : std::uint8_t { Normal, Thrown, Aborted };

struct Prototypes {
  Object* object = nullptr;
  Object* function = nullptr;
  Object* array = nullptr;
  Object* string = nullptr;
  Object* number = nullptr;
  Object* boolean = nullptr;
  Object* date = nullptr;
  Object* movieClip = nullptr;
  Object* error = nullptr;
  Object* stage = nullptr;  // the Stage object, whose state its natives keep whatever `this` is
};

enum class Hint : std::uint8_t { None, Number, String };

class Vm {
 public:
  Vm(ScriptHost& host, int swfVersion, Limits limits = {});
  ~Vm();
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  // The player's side.
  void beginFrame();  // the runaway-script budget counts per frame
  Status run(std::span<const std::uint8_t> actions, ClipId clip);
  Status run(std::shared_ptr<const Bytes> actions, ClipId clip);
  Status callMethod(const Value& object, std::string_view name, std::span<const Value> args, Value* result = nullptr);
  void runIntervals(double nowMs);
  // Tells the listeners of a global broadcaster ("Key", "Mouse", "Stage")
  // about an event: broadcast("Key", "onKeyDown").
  Status broadcast(std::string_view source, std::string_view event, std::span<const Value> args = {});
  Object* clipObject(ClipId clip);
  bool hasClipObject(ClipId clip) const { return clips_.count(clip) > 0; }
  void releaseClip(ClipId clip);
  // The object a clip object stands for now: itself while its clip lives,
  // else the clip found at its path, else nullptr. Other objects: themselves.
  Object* resolveClip(Object* o);
  void collectGarbage();
  std::size_t objectCount() const { return objects_.size(); }
  bool budgetExhausted() const { return budget_ == 0; }
  std::string targetPath(ClipId clip, bool slashes);

  // The built-ins' side.
  ScriptHost& host() { return host_; }
  int version() const { return version_; }
  void setVersion(int version) { version_ = version; }
  const Limits& limits() const { return limits_; }
  bool caseSensitive() const { return version_ >= 7; }
  // Whether two names are the same name in this movie's version.
  bool sameName(std::string_view a, std::string_view b) const;
  Object* global() { return global_; }
  const Prototypes& protos() const { return protos_; }
  Prototypes& protos() { return protos_; }
  // Native functions by ASnative number (a << 16 | b), as built-ins register them.
  std::unordered_map<std::uint32_t, NativeFunction> asNatives;
  // Loads of text waiting for the next frame; what they answer is kept alive.
  TextLoads textLoads;
  ClipLoads clipLoads;

  Object* newObject(Object* proto);
  Object* newObject() { return newObject(protos_.object); }
  Object* newArray(std::span<const Value> items = {});
  Object* newNative(NativeFunction fn, Object* prototype = nullptr);
  Object* newScriptFunction(std::unique_ptr<ScriptFunction> fn);
  // _global[className].prototype as it is now (any value), or `fallback` when
  // this movie does not see the class; linkTo makes it o's __proto__.
  Value currentPrototype(std::string_view className, Object* fallback);
  void linkTo(Object* o, const Value& prototype);
  Object* defineNative(Object* on, std::string_view name, NativeFunction fn,
                       std::uint16_t flags = kDontEnum | kDontDelete);

  Value get(const Value& object, std::string_view name);
  Value getClipProperty(Object* clip, std::string_view name);  // GetProperty: the built-in one first
  Value primitiveMember(Object* proto, std::string_view name, const Value& primitive);
  Value getOn(Object* start, std::string_view name, const Value& thisValue, Object** foundOn = nullptr);
  void set(const Value& object, std::string_view name, const Value& value);
  void define(Object* object, std::string_view name, const Value& value, std::uint16_t flags = 0);
  bool has(Object* object, std::string_view name);
  bool hasOwn(Object* object, std::string_view name);
  bool remove(Object* object, std::string_view name);
  std::vector<std::string> enumerate(Object* object);

  Value call(const Value& function, const Value& thisValue, std::span<const Value> args, Object* home = nullptr,
             bool plain = false);
  Value construct(const Value& constructor, std::span<const Value> args);
  bool instanceOf(const Value& value, Object* constructor);

  Value toPrimitive(const Value& v, Hint hint = Hint::None);
  double toNumber(const Value& v);
  std::string toString(const Value& v);
  bool toBoolean(const Value& v) const { return script::toBoolean(v, version_); }
  Object* toObject(const Value& v);
  std::string typeOf(const Value& v);

  // Array helpers: element count and elements by index.
  std::uint32_t arrayLength(Object* array);
  void setArrayLength(Object* array, std::uint32_t length);
  Value element(Object* array, std::uint32_t index) { return get(Value(array), std::to_string(index)); }

  // Exceptions and limits, as states rather than C++ exceptions.
  bool failed() const { return status_ != Status::Normal; }
  Status status() const { return status_; }
  void throwValue(const Value& v);
  Value takeThrown();
  void abort() { status_ = Status::Aborted; }
  bool charge(std::uint64_t steps);
  std::string clampString(std::string s);

  // Intervals (setInterval), due times in movie milliseconds.
  int addInterval(const Value& function, const Value& thisValue, std::string method, std::vector<Value> args,
                  double periodMs, bool once = false);
  void removeInterval(int id);

  // The interpreter's side.
  std::vector<Value>& stack() { return stack_; }
  int& depth() { return depth_; }
  std::uint32_t randomNext() { return random_.next(); }
  double randomUnit() { return random_.unit(); }
  // The script function running now (arguments.caller of the next call).
  Object*& runningFunction() { return running_; }
  void seedRandom(std::uint32_t seed) { random_.reseed(seed); }
  // Whether the innermost script function running was called by `new`.
  bool constructing() const { return !constructing_.empty() && constructing_.back(); }

  // Classes of exported symbols (Object.registerClass, clip_classes.cpp): a
  // clip made of one takes the class's prototype, then its constructor runs on
  // it. A null constructor forgets the linkage name's class.
  void registerClass(std::string_view linkage, Object* constructor);
  Object* registeredClass(std::string_view linkage) const;
  void adoptClass(ClipId clip, Object* constructor);
  Status runConstructor(ClipId clip, Object* constructor);
  // attachMovie's init object and the clip attached to while the clip is
  // made: the constructor's run on a child of that clip takes it first.
  struct AttachInit {
    Object* init = nullptr;
    ClipId parent = kNoClip;
  };
  AttachInit& attachInit() { return attachInit_; }

 private:
  struct Interval {
    Value function, thisValue;
    std::string method;
    std::vector<Value> args;
    double periodMs = 0, dueMs = 0;
    bool once = false;  // setTimeout
  };

  Status finish();
  Value conversionMethod(Object* o, std::string_view name, Value& self, Object*& found);
  void markAsFunction(Object* f);
  void mark(Object* o, std::vector<Object*>& work);
  void markValue(const Value& v, std::vector<Object*>& work);
  Property* findVisible(Object* o, std::string_view name);
  bool getClipSpecial(Object* clipObj, std::string_view name, Value& out);
  bool setClipSpecial(Object* clipObj, std::string_view name, const Value& value);
  void setOwn(Object* o, std::string_view name, const Value& value, const Value& thisValue);
  Value primitiveMember(const Value& v, std::string_view name);
  Value watched(Object* o, std::string_view name, const Value& value);

  ScriptHost& host_;
  int version_;
  Limits limits_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::size_t liveAfterLastGc_ = 0;
  Object* global_ = nullptr;
  Prototypes protos_;
  std::unordered_map<ClipId, Object*> clips_;
  std::map<int, Interval> intervals_;
  int nextInterval_ = 1;
  std::vector<Value> stack_;
  int depth_ = 0;
  int nesting_ = 0;  // run() inside run(), as a host callback may do
  std::uint64_t budget_ = 0;
  std::chrono::steady_clock::time_point frameStart_;
  std::uint64_t sinceClock_ = 0;  // steps charged since the clock was last read
  Status status_ = Status::Normal;
  Value thrown_;
  RandomSource random_;
  Object* running_ = nullptr;
  bool halted_ = false;  // no script runs again
  std::vector<bool> constructing_;
  std::vector<std::pair<std::string, Object*>> classes_;  // linkage name, constructor
  AttachInit attachInit_;
};

// Sets up the global object and the built-in classes; the Vm calls it once.
void installBuiltins(Vm& vm);

}  // namespace engine::script
