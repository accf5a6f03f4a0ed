#pragma once
#include <string>

#include "platform/flash/shockwave_flash.h"
#include "platform/forms/form.h"
#include "platform/forms/timer.h"
#include "platform/playback/edges.h"
#include "platform/playback/flash_window.h"
#include "platform/playback/frame_lines.h"

namespace marlowvane {

class Program;

// Play: the borderless playback window. It holds the Flash control inside a
// drawn frame, is moved and sized by its margin, and takes the mouse on the
// control through the control's subclassed window.
class PlayForm : public platform::forms::Form {
 public:
  explicit PlayForm(Program& program);
  ~PlayForm() override;

  // Checks, loads, sizes and places a movie, and fills the panel from it.
  void OpenFlash(const std::string& path);
  void FixWindows();
  void DrawBorder();
  void HookWindow(HWND w);
  void UnhookWindow();
  bool MenuHooked() const { return hook_.attached(); }
  HWND FlashWindow() const { return hook_.window(); }
  // Brings the play menu up to date and pops it up at the mouse.
  void ShowPlayMenu();
  // The movie's FSCommand event.
  void FSCommand(const std::string& command, const std::string& arguments);

  bool hasMovie() const { return !ShockwaveFlash1.Movie().empty(); }
  // Sets the window size in twips and refits the control and the frame.
  void resize(int width, int height);

  platform::ShockwaveFlash ShockwaveFlash1;
  platform::forms::Timer HOOKTimer;
  platform::forms::Timer ResizeTimer;
  platform::playback::FrameLines FlashBorder;
  platform::playback::Edge ResizeEdge = platform::playback::Edge::Move;

 private:
  void hookTick();
  void marginPressed(const platform::forms::Mouse& m);
  void leftPressOnMovie();
  bool wheel(int delta);
  void fillPanel(const std::string& path);

  Program& program_;
  platform::playback::FlashWindowHook hook_;
};

}  // namespace marlowvane
