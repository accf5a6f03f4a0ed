#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/script/host.h"
#include "engine/script/value.h"

namespace engine::render {
class PixelStore;
}

namespace engine::script {

class Vm;
struct ScriptFunction;

// Property attributes, bit for bit as ASSetPropFlags sets them. The version
// bits hide a property from lookups (not from for-in or hasOwnProperty) in
// movies older than that version.
enum PropertyFlags : std::uint16_t {
  kDontEnum = 1,
  kDontDelete = 2,
  kReadOnly = 4,
  kVersion6 = 1 << 7,
  kVersion7 = 1 << 10,
  kVersion8 = 1 << 12,
  kVersion9 = 1 << 13,
  kIgnoredIn6 = 1 << 8,  // hidden from SWF 6 movies only
  kVersionBits = kVersion6 | kIgnoredIn6 | kVersion7 | kVersion8 | kVersion9,
};

struct Property {
  std::string name;
  Value value;
  Object* getter = nullptr;  // addProperty: both set means a virtual property
  Object* setter = nullptr;
  std::uint16_t flags = 0;
  bool isVirtual() const { return getter != nullptr; }
};

bool visibleIn(std::uint16_t flags, int version);
// Whether a __proto__ with these flags still links in a movie of `version`:
// lookups and instanceof each drop a link by their own, narrower rule.
bool protoLinks(std::uint16_t flags, int version, bool forInstanceOf);

// Properties in insertion order, found by exact name (SWF 7+) or ignoring
// ASCII case (SWF 6 and older).
class PropertyMap {
 public:
  Property* find(std::string_view name, bool caseSensitive);
  const Property* find(std::string_view name, bool caseSensitive) const;
  Property& add(std::string name);
  bool remove(std::string_view name, bool caseSensitive);
  const std::vector<Property>& all() const { return props_; }
  std::vector<Property>& all() { return props_; }

 private:
  void reindex();
  std::vector<Property> props_;
  std::unordered_map<std::string, std::uint32_t> exact_;
  std::unordered_map<std::string, std::uint32_t> folded_;
};

enum class ObjectKind : std::uint8_t { Plain, Function, Array, String, Number, Boolean, Date, Clip, Super, Activation };

// Object.watch: a callback run when a property is assigned.
struct Watcher {
  std::string name;
  Object* callback = nullptr;
  Value data;
  bool running = false;  // the callback's own assignments do not call it again
};

struct CallInfo;
using NativeFunction = Value (*)(Vm& vm, CallInfo& call);

struct CallInfo {
  Value thisValue;
  std::span<const Value> args;
  Object* callee = nullptr;
  bool construct = false;
  const Value& arg(std::size_t i) const;
  Object* thisObject() const { return thisValue.object(); }
};

class Object {
 public:
  ObjectKind kind = ObjectKind::Plain;
  PropertyMap props;
  Value primitive;  // the wrapped value of String/Number/Boolean/Date objects
  ClipId clip = 0;  // the display object behind a clip object
  // Where the clip was when its object was made: once the clip is gone the
  // object stands for whatever clip is at that path then, if any.
  std::string clipPath;
  NativeFunction native = nullptr;
  std::unique_ptr<ScriptFunction> script;
  std::vector<Object*> interfaces;  // implements, for instanceof
  Object* superThis = nullptr;      // a super object: the instance and the prototype
  Object* superHome = nullptr;      // whose __proto__ methods it reaches
  std::vector<Watcher> watchers;
  // The prototype link when no plain __proto__ property holds it (deleted,
  // or made virtual by addProperty): Flash keeps the link apart.
  Object* hiddenProto = nullptr;
  bool marked = false;
  // The length of an array is no stored property; these are its attributes.
  std::uint16_t lengthFlags = kDontEnum | kDontDelete;
  // Values a native class keeps out of sight of scripts (a filter's settings),
  // and which class they belong to (0: none).
  std::vector<Value> slots;
  std::uint16_t nativeClass = 0;
  // A BitmapData's pixels, shared with the display objects that show them.
  std::shared_ptr<render::PixelStore> pixels;
  bool hasBuiltinLength() const { return kind == ObjectKind::Array; }

  Object();
  ~Object();
  bool isFunction() const { return native != nullptr || script != nullptr; }
  Object* proto() const;
  Object* proto(int version, bool forInstanceOf = false) const;
};

}  // namespace engine::script
