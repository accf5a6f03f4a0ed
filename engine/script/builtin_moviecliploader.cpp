// MovieClipLoader: loads into clips, told to the loader's listeners (the
// loader itself first) as onLoadStart, onLoadProgress, onLoadComplete,
// onLoadInit or onLoadError.
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// The lookup reads the global's own table by exact name, so it works whatever the movie's version.
// It gives null once a script has deleted the class or put a non-object in its place, and then
// isLoader refuses everything.
Object* loaderClass(Vm& vm) {
  const Property* p = vm.global()->props.find("MovieClipLoader", true);
  return p ? p->value.object() : nullptr;
}

bool isLoader(Vm& vm, const Value& v) {
  Object* cls = loaderClass(vm);
  return v.object() && cls && vm.instanceOf(v, cls);
}

// A clip object, or a path to one.
Object* targetClip(Vm& vm, const Value& target) {
  // An object must resolve to a live clip; one that does not is refused, never turned into text
  // and tried as a path.
  if (Object* o = target.object()) {
    Object* c = vm.resolveClip(o);
    return c && c->kind == ObjectKind::Clip && vm.host().exists(c->clip) ? c : nullptr;
  }
  if (target.isString()) return clipAtPath(vm, vm.toString(target));
  return nullptr;
}

Value construct(Vm& vm, CallInfo& call) {
  Object* self = call.thisObject();
  if (!call.construct || !self) return Value();
  const Property* b = vm.global()->props.find("AsBroadcaster", true);
  Object* broadcaster = b ? b->value.object() : nullptr;
  const Property* init = broadcaster ? broadcaster->props.find("initialize", true) : nullptr;
  Value args[1] = {Value(self)};
  // initialize has to run first, because it gives self the addListener called next. Swapped, the
  // loader would not be among its own listeners.
  if (init) vm.call(init->value, Value(broadcaster), args);
  vm.callMethod(Value(self), "addListener", args);
  return call.thisValue;
}

Value loadClip(Vm& vm, CallInfo& call) {
  Object* clip = isLoader(vm, call.thisValue) ? targetClip(vm, call.arg(1)) : nullptr;
  // Only undefined is refused as a URL; null passes and is sent as text.
  if (!clip || call.arg(0).isUndefined()) return Value(false);
  ClipLoads::Pending p;
  p.loader = call.thisValue;
  p.target = Value(clip);
  p.clip = clip->clip;
  p.url = vm.toString(call.arg(0));
  p.tick = vm.host().frameTick();
  return Value(vm.clipLoads.request(std::move(p)));
}

Value unloadClip(Vm& vm, CallInfo& call) {
  Object* clip = isLoader(vm, call.thisValue) ? targetClip(vm, call.arg(0)) : nullptr;
  if (!clip) return Value(false);
  // The request names a target but sets no url, which is what makes it an unload. True means it
  // was handed to the host, not that the clip is gone.
  UrlRequest req;
  req.target = vm.targetPath(clip->clip, false);
  req.loadTarget = true;
  req.from = req.targetClip = clip->clip;
  vm.host().getUrl(req);
  return Value(true);
}

Value getProgress(Vm& vm, CallInfo& call) {
  Object* clip = isLoader(vm, call.thisValue) ? targetClip(vm, call.arg(0)) : nullptr;
  if (!clip) return Value();
  // A bare record: no prototype, so it traces as [type Object].
  Object* o = vm.newObject(nullptr);
  // The counts are a snapshot taken now; a script has to call again to see progress.
  vm.set(Value(o), "bytesLoaded", Value(vm.host().bytesLoaded(clip->clip)));
  vm.set(Value(o), "bytesTotal", Value(vm.host().bytesTotal(clip->clip)));
  return Value(o);
}

}  // namespace

void installMovieClipLoader(Vm& vm) {
  if (vm.version() < 7) return;
  Object* cls = defineClass(vm, "MovieClipLoader", construct, vm.newObject());
  Object* proto = vm.get(Value(cls), "prototype").object();
  vm.defineNative(proto, "loadClip", loadClip);
  vm.defineNative(proto, "unloadClip", unloadClip);
  vm.defineNative(proto, "getProgress", getProgress);
}

}  // namespace engine::script
