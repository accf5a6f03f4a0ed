/*
 * Hands the command line and program folder to MainBas::Main as its exit-code source.
 */
#include <windows.h>

#include "movie/paths.h"
#include "platform/text/wide.h"
#include "player/main_bas.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  return marlowvane::MainBas::Main(platform::narrow(commandLine), movie::ProgramFolder());
}
