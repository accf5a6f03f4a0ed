#include <windows.h>

#include "platform/app/placeholder_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return platform::runPlaceholderWindow("Harrowsifter");
}
