#pragma once
#include <string>

#include "platform/flash/shockwave_flash.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/timer.h"
#include "platform/playback/flash_window.h"
#include "platform/playback/frame_lines.h"

namespace birchlantern {

struct Program;

// The playback window: borderless, the movie at its own size inside a
// three-line frame, everything else on the popup menu of Form2.
class Form1 : public platform::forms::Form {
 public:
  explicit Form1(Program& program);

  platform::ShockwaveFlash ShockwaveFlash1;
  platform::playback::FrameLines FlashBorder;
  platform::forms::Label Loading;
  platform::forms::Timer TitleTimer, OpenFileTimer, HOOKTimer, Timer1;
  platform::playback::FlashWindowHook hook;  // HookWindow / UnhookWindow

  // Loads a movie file and fits the window to it; a bad file gets a message
  // box and leaves the window as it was.
  void OpenFlash(const std::string& path);
  void FixWindows();
  void DrawBorder();
  void HookWindow(HWND flashWindow);
  void UnhookWindow() { hook.detach(); }

 protected:
  LRESULT handleMessage(UINT m, WPARAM wp, LPARAM lp) override;

 private:
  void tickTitle();
  void tickOpenFile();
  void tickHook();
  void tickProgress();
  bool wheel(int delta);
  void leftPress();

  Program& p_;
};

}  // namespace birchlantern
