#include "platform/forms/units.h"

#include <windows.h>

namespace platform::forms {

namespace {
constexpr long long kTwipsPerInch = 1440;
int dpiOverride = 0;

// Every form scales itself, so Windows must not stretch the program's
// windows as well: the process says so before it first measures the screen,
// which comes before its first window.
int measuredDpi() {
  SetProcessDPIAware();
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

int divideRounded(long long n, long long d) {
  return static_cast<int>((n >= 0 ? n + d / 2 : n - d / 2) / d);
}
}  // namespace

int screenDpi() {
  static const int measured = measuredDpi();
  return dpiOverride ? dpiOverride : measured;
}

void setScreenDpi(int dpi) { dpiOverride = dpi > 0 ? dpi : 0; }

int toPixels(int twips) {
  return divideRounded(static_cast<long long>(twips) * screenDpi(), kTwipsPerInch);
}
int toTwips(int pixels) { return divideRounded(pixels * kTwipsPerInch, screenDpi()); }
int scaled(int pixels) { return divideRounded(static_cast<long long>(pixels) * screenDpi(), 96); }

}  // namespace platform::forms
