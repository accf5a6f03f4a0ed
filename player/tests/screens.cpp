/*
 * Takes the program through four states, playing, open menu, collapsed panel and about box, and
 * copies the whole screen to a bitmap file in each. Between steps pumpUntil runs messages so that
 * the windows can paint before the copy. Without both environment variables the test is skipped.
 */
#include <windows.h>

#include <cstdlib>
#include <fstream>

#include "platform/forms/message_loop.h"
#include "platform/tests/ui_driver.h"
#include "platform/text/wide.h"
#include "player/control_form.h"
#include "player/form_about.h"
#include "player/play_form.h"
#include "player/tests/player_fixture.h"

// Pictures of the program for people to look at, not a check. Built with
// `cmake --build <tree> --target marlowvane_screens` and run under Wine with
// MARLOWVANE_SCREENS=<folder> and MARLOWVANE_SCREEN_MOVIE=<movie>: it writes
// the screen as playing.bmp, play_menu.bmp, collapsed.bmp and about.bmp.
namespace marlowvane::testing {
namespace {

// Copies the desktop into a memory bitmap, reads it back as 24-bit rows and writes them behind the
// two bitmap headers.
void saveScreen(const std::string& path) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context, so the old object
  // goes back first.
  SelectObject(mem, old);
  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof bi;
  bi.biWidth = w;
  // A positive height asks for the rows bottom-up, the order in which a bitmap file stores them.
  bi.biHeight = h;
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  // Rows are padded to a multiple of four bytes: 1366 pixels take 4098 bytes and are stored as
  // 4100.
  int stride = (w * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * h);
  // The bare header can stand in for a BITMAPINFO because 24-bit pixels have no colour table to
  // fill in.
  GetDIBits(mem, bmp, 0, static_cast<UINT>(h), pixels.data(), reinterpret_cast<BITMAPINFO*>(&bi),
            DIB_RGB_COLORS);
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi + pixels.size()), 0, 0,
                      sizeof fh + sizeof bi};
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<char*>(&fh), sizeof fh);
  out.write(reinterpret_cast<char*>(&bi), sizeof bi);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

using Screens = ProgramTest;

TEST_F(Screens, PanelAndPlayingMovieWithThePlayMenu) {
  const char* out = std::getenv("MARLOWVANE_SCREENS");
  const char* movieFile = std::getenv("MARLOWVANE_SCREEN_MOVIE");
  if (!out || !movieFile) GTEST_SKIP() << "set MARLOWVANE_SCREENS and MARLOWVANE_SCREEN_MOVIE";
  std::string dir = out;
  panel().addToPlayList(movieFile);
  // These two entries only fill the list for the picture and are never opened here.
  panel().addToPlayList("C:\\Movies\\intro.swf");
  panel().addToPlayList("C:\\Movies\\banner.swf");
  play().OpenFlash(movieFile);
  pumpUntil(nullptr, 2500);
  saveScreen(dir + "\\playing.bmp");

  RECT r;
  GetWindowRect(play().FlashWindow(), &r);
  SetCursorPos(r.left + 120, r.top + 90);
  // The timer callback is a plain function pointer and cannot capture, so the path reaches it
  // through a static.
  static std::string menuShot;
  menuShot = dir + "\\play_menu.bmp";
  uidriver::WhenShown menu(L"#32768", [&](HWND) {
    // The picture is taken once the menu has drawn.
    SetTimer(nullptr, 0, 600, [](HWND, UINT, UINT_PTR id, DWORD) {
      // A timer set this way repeats every 600 ms, so it is stopped before the picture is taken.
      KillTimer(nullptr, id);
      saveScreen(menuShot);
      uidriver::inject(VK_ESCAPE);
    });
  });
  // The menu holds this call until Escape closes it; its own message loop delivers the timer
  // meanwhile.
  play().ShowPlayMenu();
  pumpUntil(nullptr, 300);
  panel().collapse(0);
  pumpUntil(nullptr, 500);
  saveScreen(dir + "\\collapsed.bmp");
  program->about().show();
  pumpUntil(nullptr, 300);
  saveScreen(dir + "\\about.bmp");
}

}  // namespace
}  // namespace marlowvane::testing
