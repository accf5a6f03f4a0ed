#pragma once
#include <string_view>
#include <vector>

#include "engine/geom/filter.h"
#include "engine/script/vm.h"

namespace engine::script {

// Each built-in class installs itself on the global object.
void installObject(Vm& vm);
void installFunction(Vm& vm);
void installArray(Vm& vm);
void installString(Vm& vm);
void installNumberAndBoolean(Vm& vm);
void installMath(Vm& vm);
void installDate(Vm& vm);
void installGlobals(Vm& vm);
void installMovieClip(Vm& vm);
void installError(Vm& vm);
void installBroadcasters(Vm& vm);
void installColor(Vm& vm);
void installSound(Vm& vm);
void installAsNative(Vm& vm);
void installGeom(Vm& vm);
void installFilters(Vm& vm);
void installBlendMode(Vm& vm);
// A blend mode's number (1 to 14) from its name or number; 0 for neither.
std::uint8_t blendModeOf(Vm& vm, const Value& v);
void installServices(Vm& vm);
void installContextMenu(Vm& vm);
void installXml(Vm& vm);
void installMovieClipLoader(Vm& vm);
void installClipSpace(Vm& vm);
void installSystem(Vm& vm);
void installTextFormat(Vm& vm);
void installTextField(Vm& vm);
void installBitmapData(Vm& vm);
// What the player draws for a script's filter object; false for values
// that are no filter, or one it does not draw.
bool filterOf(Vm& vm, const Value& v, engine::Filter& f);
// Selection.getFocus and setFocus (builtin_selection.cpp).
Value selectionGetFocus(Vm& vm, CallInfo& call);
Value selectionSetFocus(Vm& vm, CallInfo& call);
// Adds the fields' own properties to TextField.prototype, when the first field comes.
void installTextFieldProperties(Vm& vm);
void installRegisterClass(Vm& vm, Object* objectClass);
void installStyleSheet(Vm& vm, Object* textField);
// attachMovie's init object: what for-in lists of it, set on the new clip.
void copyInitObject(Vm& vm, Object* init, Object* to);

// The constructor `name` on the global object, with `prototype`.
Object* defineClass(Vm& vm, std::string_view name, NativeFunction constructor, Object* prototype);
void defineConstant(Vm& vm, Object* on, std::string_view name, const Value& value);
// A property read through `getter`, hidden from for..in and not deletable.
void defineGetter(Vm& vm, Object* on, std::string_view name, NativeFunction getter);
// Adds `flags` to every own property of `o`, as ASSetPropFlags(o, null, flags) does.
void addFlagsToAll(Object* o, std::uint16_t flags);
// A native method that, like the player's own script-made ones, has a prototype object.
Object* defineMethodWithPrototype(Vm& vm, Object* on, std::string_view name, NativeFunction fn,
                                  std::uint16_t flags = kDontEnum | kDontDelete);
double numberArg(Vm& vm, const CallInfo& call, std::size_t i, double fallback);
// The display object behind `this`, or kNoClip when it is gone.
ClipId clipOfThis(Vm& vm, const CallInfo& call);
std::vector<Value> elementsOf(Vm& vm, Object* array);
// The object at `_global.flash.<name>`, made on first use.
Object* flashPackage(Vm& vm, std::string_view name);
// A class the player defines in script: methods are plain properties with prototypes.
Object* defineScriptClass(Vm& vm, Object* on, std::string_view name, NativeFunction constructor,
                          std::uint16_t flags = kDontEnum | kDontDelete);
// A property of instances of native class `cls` that reads and writes their slot `slot`.
// A numeric one stores what it is given as a number.
void defineSlotProperty(Vm& vm, Object* proto, std::string_view name, std::uint16_t cls, std::size_t slot,
                        bool numeric = false);
// Gives `o` the slots of native class `cls`, filled from `defaults`.
void makeNativeInstance(Object* o, std::uint16_t cls, std::span<const Value> defaults);
Object* nativeInstance(const CallInfo& call, std::uint16_t cls);
// A clip's placement in its parent (pixels), from its position, scale and rotation.
struct Placement {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
Placement clipPlacement(Vm& vm, ClipId clip);
// Native classes with slots; the numbers only need to differ.
enum NativeClass : std::uint16_t {
  kColorTransformClass = 1,
  kSoundClass = 2,
  kXmlNodeClass = 3,
  kTransformClass = 4,
  kStageClass = 5,
  kMouseClass = 6,
  kBitmapDataClass = 7,
  kTextFormatClass = 8,
  kFilterClassBase = 16,  // + the filter's number
};
// "_root.a.b", "/a/b" or "a.b" from _level0, for built-ins that take a clip by name.
Object* clipAtPath(Vm& vm, std::string_view path);

}  // namespace engine::script
