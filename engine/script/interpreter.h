#pragma once
#include <memory>
#include <span>

#include "engine/script/function.h"
#include "engine/script/vm.h"

namespace engine::script {

// Runs a timeline's action block (DoAction, clip and button events).
void executeBlock(Vm& vm, std::shared_ptr<const Bytes> code, ClipId clip);

// Runs a function defined by bytecode; `super` reaches above `home`, which
// is this.__proto__ unless the call came through super. A plain call (not
// on an object) has no super.
Value executeFunction(Vm& vm, Object* function, const Value& thisValue, std::span<const Value> args,
                      Object* home, bool plain = false);

}  // namespace engine::script
