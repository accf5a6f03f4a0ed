// Object.registerClass: the clips of an exported symbol are made as instances
// of a script class. The player asks for the class when it makes such a clip,
// gives the clip its prototype and, after the clip's construct events, runs the
// constructor on it.
#include "engine/script/builtins.h"
#include "engine/script/interpreter.h"
#include "engine/swf/folded.h"

namespace engine::script {

void Vm::registerClass(std::string_view linkage, Object* constructor) {
  for (auto it = classes_.begin(); it != classes_.end(); ++it) {
    if (!swf::equalsFolded(it->first, linkage)) continue;
    if (constructor) it->second = constructor;
    else classes_.erase(it);
    return;
  }
  if (constructor) classes_.emplace_back(std::string(linkage), constructor);
}

Object* Vm::registeredClass(std::string_view linkage) const {
  for (const auto& [name, constructor] : classes_)
    if (swf::equalsFolded(name, linkage)) return constructor;
  return nullptr;
}

void Vm::adoptClass(ClipId clip, Object* constructor) {
  Object* o = clipObject(clip);
  if (!o || !constructor) return;
  linkTo(o, get(Value(constructor), "prototype"));
  define(o, "__constructor__", Value(constructor), kDontEnum | kVersion6);
  if (version_ < 7) define(o, "constructor", Value(constructor), kDontEnum);
}

Status Vm::runConstructor(ClipId clip, Object* constructor) {
  if (budget_ == 0 || halted_) return Status::Aborted;
  Object* o = clipObject(clip);
  if (!o || !constructor || !constructor->isFunction()) return finish();
  if (Object* init = attachInit_.init; init && host_.parent(clip) == attachInit_.parent) {
    // attachMovie's init object: the instance has its values before its constructor runs.
    attachInit_.init = nullptr;
    copyInitObject(*this, init, o);
  }
  if (depth_ >= limits_.maxCallDepth) {
    abort();
    return finish();
  }
  ++depth_;
  if (constructor->native) {
    CallInfo info{Value(o), {}, constructor, true};
    constructor->native(*this, info);
  } else {
    constructing_.push_back(true);
    executeFunction(*this, constructor, Value(o), {}, get(Value(constructor), "prototype").object());
    constructing_.pop_back();
  }
  --depth_;
  return finish();
}

namespace {

// Object.registerClass(linkage, constructor); a constructor that is no
// function forgets the linkage's class.
Value registerClassFn(Vm& vm, CallInfo& call) {
  if (call.args.size() < 2) return Value(false);
  Object* c = call.arg(1).object();
  vm.registerClass(vm.toString(call.arg(0)), c && c->isFunction() ? c : nullptr);
  return Value(true);
}

}  // namespace

void installRegisterClass(Vm& vm, Object* objectClass) {
  vm.defineNative(objectClass, "registerClass", registerClassFn);
}

}  // namespace engine::script
