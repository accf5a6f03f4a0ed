#pragma once
#include <cstdint>
#include <string_view>

// The units the programs' forms are written in: geometry in twips (1440 per
// inch, so 15 per pixel at 96 DPI and 7.5 at 192), colours as red-green-blue
// values, fonts by face, size and weight. Geometry and fonts both follow the
// screen's DPI, so a form grows with the display scale as one piece.
namespace platform::forms {

// Pixels per inch of the screen, read once.
int screenDpi();
// Converts as if the screen had `dpi` pixels per inch, for tests; 0 returns
// to the screen's own.
void setScreenDpi(int dpi);

// Both round to the nearest unit, halves away from zero, so that a negative
// position such as -30 twips lands on -2 pixels at 96 DPI.
int toPixels(int twips);
int toTwips(int pixels);
// A length the skin was designed with in pixels at 96 DPI, on this screen.
int scaled(int pixels);

// Left, top, width and height in twips.
struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
};

// 0x00BBGGRR like a COLORREF; the high bit marks a system colour index, and
// kDefaultColor leaves the control's own colour.
using Color = std::uint32_t;
constexpr Color kDefaultColor = 0xFFFFFFFFu;
constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>(r & 255) | static_cast<Color>(g & 255) << 8 |
         static_cast<Color>(b & 255) << 16;
}
constexpr Color systemColor(int index) { return 0x80000000u | static_cast<Color>(index); }
constexpr Color kBlack = rgb(0, 0, 0);
constexpr Color kWhite = rgb(255, 255, 255);

// An empty face means the toolkit's default (宋体, which every Chinese system has).
struct Font {
  std::string_view face;
  int points = 9;
  bool bold = false;
};

enum class Align { Left, Center, Right };

// Mouse buttons and shift keys as bit sets; x and y in twips relative to the control.
enum : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };
struct Mouse {
  int button = 0;
  int shift = 0;
  int x = 0, y = 0;
};

}  // namespace platform::forms
