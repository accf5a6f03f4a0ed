#pragma once
#include <string>

#include "engine/script/tests/assembler.h"
#include "engine/script/tests/fake_host.h"
#include "engine/script/vm.h"

namespace engine::script::test {

// Runs assembled programs on the root of a fake display list and collects
// what they trace, one line each.
struct ScriptRun {
  explicit ScriptRun(int version = 7) : vm(host, version) {}
  std::string run(const Asm& program, ClipId clip = 0) {
    host.traces.clear();
    status = vm.run(program.bytes(), clip ? clip : host.root());
    std::string out;
    for (const std::string& t : host.traces) out += t + "\n";
    return out;
  }
  FakeHost host;
  Vm vm;
  Status status = Status::Normal;
};

}  // namespace engine::script::test
