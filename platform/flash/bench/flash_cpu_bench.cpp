// How much of one core the control takes to play a 12 fps 550 x 400 movie
// in a real window: CPU time of the process over wall time while it plays.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/flash/shockwave_flash.h"
#include "platform/forms/form.h"
#include "platform/forms/message_loop.h"
#include "platform/text/wide.h"
#include "tools/swfwriter/movie_writer.h"

using namespace platform;

// Writes the test movie to the temp folder and returns its path in narrow form; the caller deletes
// the file. GetTempPathW ends its answer with a backslash, so the name is appended directly.
static std::string writeMovie() {
  swfwriter::MovieWriter m;  // 550 x 400 at 12 fps
  m.backgroundColor({240, 240, 255});
  std::uint16_t box = m.defineRectangle({0, 2000, 0, 2000}, {200, 40, 40, 180});
  std::uint16_t bar = m.defineRectangle({0, 11000, 0, 600}, {40, 120, 40});
  m.place(bar, 1, {.translateY = 3700});
  for (int i = 0; i < 24; ++i) {
    // Depth 2 is emptied before the box is placed there again; the first frame has nothing to
    // remove.
    if (i) m.remove(2);
    // The box moves 400 twips, or 20 movie pixels, to the right each frame, so every frame has
    // something to redraw.
    m.place(box, 2, {.translateX = 400 * i, .translateY = 2000 + 100 * (i % 6)});
    m.showFrame();
  }
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  std::string path = narrow(dir) + "flash-cpu-bench.swf";
  auto bytes = m.bytes();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

static double cpuMs() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](FILETIME t) {
    // FILETIME counts units of 100 ns, so 10,000 of them make a millisecond.
    return static_cast<double>(static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

int wmain() {
  // At 15 twips to a pixel, the control's 8250 x 6000 is 550 x 400 pixels, the movie's own size;
  // the form adds 60 twips on each side.
  forms::Form form({.caption = "flash cpu bench", .at = {0, 0, 8370, 6120},
                    .border = forms::BorderStyle::None});
  ShockwaveFlash flash(form, {.at = {60, 60, 8250, 6000}});
  form.show();
  std::string path = writeMovie();
  flash.setMovie(path);
  flash.Play();

  const DWORD seconds = 6;
  DWORD start = GetTickCount();
  // Taken after the movie is written and loaded, so that neither counts as playing.
  double cpu0 = cpuMs();
  std::int32_t frames = 0, last = flash.FrameNum();
  forms::runWhile([&] {
    // Counts changes seen, not frames advanced: two frames passed between looks count once.
    // Testing for a difference also catches the step back to the start when the movie loops.
    if (flash.FrameNum() != last) ++frames, last = flash.FrameNum();
    return GetTickCount() - start < seconds * 1000;
  });
  double wall = GetTickCount() - start, cpu = cpuMs() - cpu0;
  std::printf("movie=550x400@12fps seconds=%.1f frames=%d fps=%.1f cpu_share_of_one_core=%.2f%%\n",
              wall / 1000, frames, frames * 1000.0 / wall, 100.0 * cpu / wall);
  DeleteFileW(widen(path).c_str());
  return 0;
}
