/*
 * Shows the main window and returns the message loop's exit code.
 */
#include <windows.h>

#include "extractor/form1.h"
#include "platform/forms/message_loop.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  harrowsifter::Form1 form;
  form.show();
  return platform::forms::run();
}
