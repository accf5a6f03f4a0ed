#pragma once
#include <string>

#include "engine/script/vm.h"

namespace engine::script {

// The operators of the SWF 5+ stack machine.
Value add(Vm& vm, const Value& a, const Value& b);
Value lessThan(Vm& vm, const Value& a, const Value& b);  // undefined when either is NaN
bool looseEquals(Vm& vm, const Value& a, const Value& b);
bool strictEquals(const Value& a, const Value& b);

// StringExtract: `count` characters from the 1-based `index`.
std::string extractSubstring(const std::string& s, double index, double count);
const char* clipPropertyName(int index);

}  // namespace engine::script
