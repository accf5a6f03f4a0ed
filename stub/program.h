#pragma once
#include <memory>

#include "stub/form1.h"
#include "stub/form2.h"
#include "stub/hand_over.h"
#include "stub/program_state.h"

namespace birchlantern {

// Everything one run of the program holds: its state and its two forms.
struct Program {
  explicit Program(StartContext start);

  ProgramState state;
  Form1 form1;
  Form2 form2;
  std::unique_ptr<InstanceLock> instance;  // plain-player mode only
};

}  // namespace birchlantern
