#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "platform/flash/shockwave_flash.h"
#include "platform/forms/form.h"
#include "platform/forms/message_loop.h"
#include "platform/text/wide.h"
#include "tools/swfwriter/movie_writer.h"

using namespace platform;
using namespace platform::forms;

namespace {

constexpr int kW = 100, kH = 80;  // stage pixels

// Three frames: the stage red, then green, then blue.
std::string writeThreeFrameMovie(const std::string& name, std::uint16_t rate = 20 << 8) {
  swfwriter::MovieWriter::Header h;
  h.stage = {0, kW * 20, 0, kH * 20};
  h.rate = rate;
  swfwriter::MovieWriter m(h);
  m.backgroundColor({255, 255, 255});
  const swfwriter::Rgba colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) {
    std::uint16_t id = m.defineRectangle({0, kW * 20, 0, kH * 20}, colours[i]);
    if (i) m.remove(1);
    m.place(id, 1);
    m.showFrame();
  }
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  std::string path = narrow(dir) + name;
  auto bytes = m.bytes();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

void pump(int ms) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    doEvents();
    Sleep(2);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

COLORREF pixelAt(const ShockwaveFlash& f, int x, int y) {
  UpdateWindow(f.handle());
  HDC dc = GetDC(f.handle());
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(f.handle(), dc);
  return c;
}

class FlashControl : public ::testing::Test {
 protected:
  Form form{{.caption = "flash host", .at = {0, 0, kW * 15, kH * 15}, .border = BorderStyle::None}};
  ShockwaveFlash flash{form, {.at = {0, 0, kW * 15, kH * 15}}};
  void SetUp() override {
    form.show();
    SetWindowPos(form.handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    pump(50);
  }
};

}  // namespace

TEST_F(FlashControl, HasTheWindowClassThePlayersLookFor) {
  wchar_t cls[64];
  GetClassNameW(flash.handle(), cls, 64);
  EXPECT_STREQ(cls, L"ATL:1004F668");
  EXPECT_EQ(GetParent(flash.handle()), form.handle());
}

// The frames on screen follow the control's commands.
TEST_F(FlashControl, StepsThroughFramesAndShowsThem) {
  std::string path = writeThreeFrameMovie("flash-steps.swf");
  flash.setMovie(path);
  flash.Stop();
  EXPECT_EQ(flash.Movie(), path);
  EXPECT_EQ(flash.FrameNum(), 0);
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(255, 0, 0));

  flash.Forward();
  EXPECT_EQ(flash.FrameNum(), 1);
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(0, 255, 0));
  flash.Forward();
  EXPECT_EQ(pixelAt(flash, 10, 10), RGB(0, 0, 255));
  flash.Back();
  EXPECT_EQ(flash.FrameNum(), 1);
  EXPECT_EQ(pixelAt(flash, 90, 70), RGB(0, 255, 0));
  flash.GotoFrame(2);
  EXPECT_EQ(flash.FrameNum(), 2);
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(0, 0, 255));
  flash.Rewind();
  EXPECT_EQ(flash.FrameNum(), 0);
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(255, 0, 0));
  EXPECT_FALSE(flash.Playing());
  DeleteFileW(widen(path).c_str());
}

// At 20 frames a second, half a second of messages plays about ten frames;
// with loop off the movie stops on its last frame.
TEST_F(FlashControl, PlaysAtTheMovieRateAndStopsAtTheEndWithoutLoop) {
  std::string path = writeThreeFrameMovie("flash-play.swf");
  flash.setMovie(path);
  flash.setLoop(false);
  flash.Play();
  EXPECT_TRUE(flash.Playing());
  pump(60);
  EXPECT_GE(flash.FrameNum(), 0);
  pump(400);
  EXPECT_EQ(flash.FrameNum(), 2);
  EXPECT_FALSE(flash.Playing());
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(0, 0, 255));

  flash.setLoop(true);
  flash.Rewind();
  flash.Play();
  int changes = 0, last = flash.FrameNum();
  DWORD end = GetTickCount() + 500;
  while (static_cast<int>(end - GetTickCount()) > 0) {
    pump(5);
    if (flash.FrameNum() != last) ++changes, last = flash.FrameNum();
  }
  EXPECT_GE(changes, 7);
  EXPECT_LE(changes, 12);
  DeleteFileW(widen(path).c_str());
}

TEST_F(FlashControl, MissingBrokenAndUnloadedMoviesLeaveItEmpty) {
  flash.setBackgroundColor(0x336699);
  flash.setMovie("C:\\no\\such\\movie.swf");
  EXPECT_EQ(flash.Movie(), "");
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(0x33, 0x66, 0x99));

  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  std::string junk = narrow(dir) + "flash-junk.swf";
  std::ofstream(junk, std::ios::binary) << "not a movie at all";
  flash.setMovie(junk);
  EXPECT_EQ(flash.Movie(), "");
  flash.Play();
  flash.Forward();
  pump(100);
  EXPECT_EQ(flash.FrameNum(), 0);
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(0x33, 0x66, 0x99));

  std::string path = writeThreeFrameMovie("flash-unload.swf");
  flash.setMovie(path);
  EXPECT_EQ(flash.Movie(), path);
  flash.setMovie("");
  EXPECT_EQ(flash.Movie(), "");
  EXPECT_FALSE(flash.Playing());
  DeleteFileW(widen(junk).c_str());
  DeleteFileW(widen(path).c_str());
}
