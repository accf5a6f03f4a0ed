#pragma once
#include "engine/script/text_format_values.h"
#include "engine/script/vm.h"

namespace engine::script {

// What a TextFormat object (or any object with its properties) sets.
TextFormatValues readTextFormat(Vm& vm, Object* format);
// A new TextFormat object holding `values`, null where they are unset.
Object* makeTextFormat(Vm& vm, const TextFormatValues& values);

}  // namespace engine::script
