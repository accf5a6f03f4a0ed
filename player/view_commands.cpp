/*
 * Changes how the play window shows its movie: full screen, zoom and staying on top. The commands
 * keep IsFullScreen, ZoomLevel and the menu check mark in step with the window and control.
 */
#include "platform/shell/window_helpers.h"
#include "player/control_form.h"
#include "player/play_form.h"
#include "player/program.h"

namespace marlowvane {

using namespace platform::forms;

void ControlForm::doFullScreen() {
  ProgramState& s = program_.state;
  PlayForm& play = program_.play();
  int screenW = toTwips(GetSystemMetrics(SM_CXSCREEN));
  int screenH = toTwips(GetSystemMetrics(SM_CYSCREEN));
  if (s.IsFullScreen) {
    s.IsFullScreen = false;
    // The size comes from the movie header, so any resizing done before full screen is not
    // restored.
    int w = s.CurrentHeader.Width * 15 + 120, h = s.CurrentHeader.Height * 15 + 120;
    play.move({(screenW - w) / 2, (screenH - h) / 2, w, h});
  } else {
    s.IsFullScreen = true;
    play.move({0, 0, screenW, screenH});
  }
  // Runs after the move, because the control and the border are fitted to the new window size.
  play.FixWindows();
  play.DrawBorder();
}

// Zoom takes a percentage of the visible area: 50 enlarges, 200 undoes one such step, 0 shows the
// whole movie. The level is not limited here; the menu items are disabled at its ends.
void ControlForm::zoomIn() {
  ++program_.state.ZoomLevel;
  program_.play().ShockwaveFlash1.Zoom(50);
}

void ControlForm::zoomOut() {
  --program_.state.ZoomLevel;
  program_.play().ShockwaveFlash1.Zoom(200);
}

void ControlForm::showAll() {
  program_.state.ZoomLevel = 0;
  program_.play().ShockwaveFlash1.Zoom(0);
}

void ControlForm::toggleOnTop() {
  MenuEntry& e = menu("onTop");
  e.setChecked(!e.checked());
  platform::shell::setTopMost(program_.play().handle(), e.checked());
}

}  // namespace marlowvane
