#pragma once

namespace marlowvane {

class Program;

// KeyHook: the program's keys in all of its windows, seen through the
// thread's keyboard hook (which passes every key on).
namespace KeyHook {

// One key-down event (each auto-repeat too) of virtual key `key`.
void keyDown(Program& program, int key);

}  // namespace KeyHook
}  // namespace marlowvane
