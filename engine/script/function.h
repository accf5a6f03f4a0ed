#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/script/host.h"

namespace engine::script {

class Object;

using Bytes = std::vector<std::uint8_t>;
using ConstantPool = std::vector<std::string>;

struct Parameter {
  std::uint8_t reg = 0;  // 0: a local variable
  std::string name;
};

// DefineFunction2 flags: what goes into the registers before the body runs.
enum FunctionFlags : std::uint16_t {
  kPreloadThis = 1, kSuppressThis = 2, kPreloadArguments = 4, kSuppressArguments = 8,
  kPreloadSuper = 16, kSuppressSuper = 32, kPreloadRoot = 64, kPreloadParent = 128,
  kPreloadGlobal = 256,
};

// A function defined by bytecode: where its body lies and what it closed over.
struct ScriptFunction {
  std::shared_ptr<const Bytes> code;
  std::size_t begin = 0, end = 0;
  std::string name;
  std::vector<Parameter> params;
  bool isFunction2 = false;
  std::uint16_t flags = 0;
  int registerCount = 4;
  std::vector<Object*> scope;  // outermost first
  std::shared_ptr<const ConstantPool> pool;
  int version = 0;
  ClipId base = kNoClip;  // the timeline the function was defined on
};

}  // namespace engine::script
