#pragma once
#include <memory>
#include <span>

#include "engine/script/function.h"
#include "engine/script/vm.h"

namespace engine::script {

// Runs a timeline's action block (DoAction, clip and button events).
void executeBlock(Vm& vm, std::shared_ptr<const Bytes> code, ClipId clip);

// Runs a function defined by bytecode; `home` is the prototype the method
// was found on, which `super` starts from.
Value executeFunction(Vm& vm, Object* function, const Value& thisValue, std::span<const Value> args,
                      Object* home);

}  // namespace engine::script
