/*
 * Builds the program, runs start-up and, unless that returns false, the message loop, whose result
 * is the exit code.
 */
#include <windows.h>

#include "platform/forms/message_loop.h"
#include "stub/program.h"
#include "stub/startup.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  birchlantern::Program program(birchlantern::currentStartContext());
  if (!birchlantern::startUp(program)) return 0;
  return platform::forms::run();
}
