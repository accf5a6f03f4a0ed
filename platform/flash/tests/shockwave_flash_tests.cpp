/*
 * Drives the Flash control as a host program would. Each test writes a small movie to the temp
 * folder, loads it by path, sends commands or real mouse input, and checks frame numbers, pixels
 * on screen and the FSCommands that reach the handler. The fixture builds a new form and control
 * for each test, with the control laid over the form's whole area. Playback and input advance
 * while messages are pumped, so a test that waits for either must call pump before it looks at the
 * result.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/flash/shockwave_flash.h"
#include "platform/forms/form.h"
#include "platform/forms/message_loop.h"
#include "platform/text/wide.h"
#include "engine/script/tests/assembler.h"
#include "tools/swfwriter/button_writer.h"
#include "tools/swfwriter/movie_writer.h"

using namespace platform;
using namespace platform::forms;

namespace {

// The movie takes 20 units to a stage pixel and the form 15, so the same 100 by 80 pixels are 2000
// by 1600 in the movie header and 1500 by 1200 in the form's bounds.
constexpr int kW = 100, kH = 80;  // stage pixels

// Three frames: the stage red, then green, then blue.
std::string saveMovie(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  // GetTempPathW ends its result with a backslash, so the file name can follow directly.
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  std::string path = narrow(dir) + name;
  // The stream is a temporary, closed at the end of this statement, so the whole movie is on disk
  // before the caller gets the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The rate is 8.8 fixed point: 20 << 8 is 5120, which means 20 frames a second or 50 ms a frame.
std::string writeThreeFrameMovie(const std::string& name, std::uint16_t rate = 20 << 8) {
  swfwriter::MovieWriter::Header h;
  h.stage = {0, kW * 20, 0, kH * 20};
  h.rate = rate;
  swfwriter::MovieWriter m(h);
  m.backgroundColor({255, 255, 255});
  const swfwriter::Rgba colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) {
    std::uint16_t id = m.defineRectangle({0, kW * 20, 0, kH * 20}, colours[i]);
    // Placed shapes stay on the stage from frame to frame, so depth 1 has to be emptied before the
    // next rectangle goes there. The first frame has nothing to remove.
    if (i) m.remove(1);
    m.place(id, 1);
    m.showFrame();
  }
  return saveMovie(name, m.bytes());
}

// A grey button in the middle of the stage: dark when the mouse is over
// it; a click on it sends FSCommand("clicked", "yes").
std::string writeButtonMovie(const std::string& name) {
  swfwriter::MovieWriter::Header h;
  h.stage = {0, kW * 20, 0, kH * 20};
  swfwriter::MovieWriter m(h);
  m.backgroundColor({255, 255, 255});
  std::uint16_t idle = m.defineRectangle({30 * 20, 70 * 20, 20 * 20, 60 * 20}, {200, 200, 200});
  std::uint16_t over = m.defineRectangle({30 * 20, 70 * 20, 20 * 20, 60 * 20}, {60, 60, 60});
  auto part = [](std::uint8_t states, std::uint16_t character) {
    swfwriter::ButtonPart p;
    p.states = states;
    p.character = character;
    return p;
  };
  std::vector<std::uint8_t> click = engine::script::test::Asm().getUrl("FSCommand:clicked", "yes").bytes();
  // A zero byte ends an action list; the assembler's bytes come without it.
  click.push_back(0);
  // The two parts share no state bit. 0x09 uses the light shape at rest and as the area that
  // senses the mouse, 0x06 the dark shape while the pointer is over the button or pressing it.
  std::uint16_t button =
      swfwriter::defineButton2(m, {part(0x09, idle), part(0x06, over)}, {{0x0800, click}});
  m.place(button, 1);
  m.showFrame();
  return saveMovie(name, m.bytes());
}

// Runs the message loop for about the given time, and at least once even for 0. The signed
// difference keeps working when the tick count wraps: with an end of 5 and a present count of
// 0xFFFFFFFB it is still 10 ms to go.
void pump(int ms) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  do {
    doEvents();
    Sleep(2);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

// UpdateWindow paints what is still pending before the pixel is read, so a caller can check a
// frame right after the command that chose it, without pumping. The point must be visible, since
// GetPixel gives CLR_INVALID outside the clipping region.
COLORREF pixelAt(const ShockwaveFlash& f, int x, int y) {
  UpdateWindow(f.handle());
  HDC dc = GetDC(f.handle());
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(f.handle(), dc);
  return c;
}

// The form is declared before the control because the control is built on it; members are
// destroyed in reverse, so the control goes first.
class FlashControl : public ::testing::Test {
 protected:
  Form form{{.caption = "flash host", .at = {0, 0, kW * 15, kH * 15}, .border = BorderStyle::None}};
  ShockwaveFlash flash{form, {.at = {0, 0, kW * 15, kH * 15}}};
  void SetUp() override {
    form.show();
    // Another window over the form would spoil the pixel checks and catch the real mouse click, so
    // the form is kept above normal windows.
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
  // Stopped so that only the commands below move the frame. Frames count from 0: red, green, blue.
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
  // With the 60 ms before, this makes about 460 ms, some nine frame times for a movie of three
  // frames, so the end is reached even on a slow machine.
  pump(400);
  EXPECT_EQ(flash.FrameNum(), 2);
  EXPECT_FALSE(flash.Playing());
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(0, 0, 255));

  flash.setLoop(true);
  flash.Rewind();
  flash.Play();
  // Counts frame changes as seen every few milliseconds. 500 ms at 50 ms a frame gives about ten;
  // the bounds of 7 and 12 leave room for timer jitter and for frames that pass within one pump
  // and count once.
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
  // Three different channel values, so a mix-up between 0xRRGGBB here and the blue-first order of
  // COLORREF would show in the pixel.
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
  // With no movie loaded these commands must change nothing: the frame stays 0 and the background
  // colour stays on screen.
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

// A real click of the mouse on a button in the movie: the button lights up
// under the pointer and its FSCommand reaches the control's host.
TEST_F(FlashControl, ButtonAnswersARealClick) {
  std::string path = writeButtonMovie("flash-button.swf");
  std::vector<std::string> commands;
  flash.onFSCommand = [&](const std::string& command, const std::string& args) {
    commands.push_back(command + "|" + args);
  };
  flash.setMovie(path);
  flash.Play();
  pump(50);
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(200, 200, 200));
  // The button spans 30 to 70 across and 20 to 60 down, so this point is its centre. The pointer
  // has to be elsewhere until now for the check of the idle colour to hold.
  POINT centre{50, 40};
  ClientToScreen(flash.handle(), &centre);
  SetCursorPos(centre.x, centre.y);
  mouse_event(MOUSEEVENTF_MOVE, 0, 0, 0, 0);
  pump(100);
  EXPECT_EQ(pixelAt(flash, 50, 40), RGB(60, 60, 60));
  // Press and release are pumped separately so that the control handles each in turn. Exactly one
  // command is expected for the pair.
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  pump(50);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  pump(100);
  EXPECT_EQ(commands, std::vector<std::string>{"clicked|yes"});
  // The form sits at the screen's origin, so this corner is over the form but outside the button,
  // and the pointer does not light it in a later run.
  SetCursorPos(0, 0);
  DeleteFileW(widen(path).c_str());
}

// Goes through widen and CreateFileW because the path is UTF-8 with characters that a narrow file
// name in the system's code page may not be able to hold.
static void writeWide(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE f = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
}

// A movie's loads come from beside its file, whatever the folder is called;
// nothing is read from the network.
TEST_F(FlashControl, LoadsTextFromBesideTheMovieInAnyFolder) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::string dir = narrow(temp) + "\xE5\xBD\xB1\xE7\x89\x87";  // 影片
  CreateDirectoryW(widen(dir).c_str(), nullptr);
  std::string text = "answer=yes";
  writeWide(dir + "\\data.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
  using engine::script::test::Asm;
  using engine::script::test::Item;
  namespace op = engine::script;
  // this.onData = function () { fscommand(url, answer) }, for a local file and a web one.
  Asm tell;
  // The variable's value is pushed as the target of the FSCommand address, so the host receives it
  // as the command's argument.
  tell.push({Item("FSCommand:loaded")}).getVar("answer").getUrl2(0);
  Asm a;
  // SetMember takes object, name and value from the stack, pushed in that order: this, "onData",
  // the function.
  a.getVar("this").push({Item("onData")}).defineFunction("", {}, tell).op(op::kSetMember);
  a.push({Item("data.txt"), Item("_level0")}).getUrl2(0x80);
  // If this load also delivered data, onData would run again and the list of commands would have a
  // second entry.
  a.push({Item("http://localhost/data.txt"), Item("_level0")}).getUrl2(0x80);
  a.op(op::kStop);
  std::vector<std::uint8_t> actions = a.bytes();
  actions.push_back(0);
  swfwriter::MovieWriter::Header h;
  h.stage = {0, kW * 20, 0, kH * 20};
  swfwriter::MovieWriter m(h);
  m.tag(12, actions);
  m.showFrame();
  std::string path = dir + "\\loader.swf";
  writeWide(path, m.bytes());
  std::vector<std::string> commands;
  flash.onFSCommand = [&](const std::string& command, const std::string& args) {
    commands.push_back(command + "|" + args);
  };
  flash.setMovie(path);
  flash.Play();
  pump(400);
  EXPECT_EQ(commands, std::vector<std::string>{"loaded|yes"});
  // The movie is unloaded before its files go, and the folder is removed last because
  // RemoveDirectoryW works only on an empty one.
  flash.setMovie("");
  DeleteFileW(widen(path).c_str());
  DeleteFileW(widen(dir + "\\data.txt").c_str());
  RemoveDirectoryW(widen(dir).c_str());
}
