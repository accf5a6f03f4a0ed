/*
 * Runs the control panel's window: its start and shutdown, folding panes, the system buttons, the
 * tray icon and dragging by the caption. start installs the key hook and the tray icon, and
 * releaseHooks takes them away again together with the playback window's hook. A caption press
 * only records where the drag began; captionTick then moves the window from those values.
 */
#include "platform/shell/window_helpers.h"
#include "player/control_form.h"
#include "player/form_about.h"
#include "player/key_hook.h"
#include "player/panel_layout.h"
#include "player/play_form.h"
#include "player/program.h"

namespace marlowvane {

using namespace platform;
using namespace platform::forms;

void ControlForm::start() {
  shell::makeNoBorderForm(handle());
  keyHook.onKeyDown = [this](int key) { KeyHook::keyDown(program_, key); };
  keyHook.install();
  show();
  tray.onEvent = [this](UINT m) { trayEvent(m); };
  tray.add(program_.skin().icon, "Marlowvane");
  StatusFrame->setBackColor(kWhite);
}

// Program's destructor calls this too, after quit may already have done so, so all three removals
// must bear being repeated.
void ControlForm::releaseHooks() {
  tray.remove();
  program_.play().UnhookWindow();
  keyHook.remove();
}

void ControlForm::quit() {
  releaseHooks();
  program_.endProgram();
}

void ControlForm::showAbout() { program_.about().show(); }

void ControlForm::collapse(int pane) {
  const Skin& skin = program_.skin();
  Bounds b = bounds();
  if (pane == 1) {
    bool shown = ListFrame->visible();
    ListFrame->setVisible(!shown);
    // The window changes by 50 twips less than the pane's height, so a pane of 2385 gives 2335.
    int change = ListFrame->height() - 50;
    b.height += shown ? -change : change;
  } else {
    bool shown = PropertiyFrame->visible();
    PropertiyFrame->setVisible(!shown);
    // The second strip moves to the first pane's top when that pane is hidden and to its bottom
    // edge when shown, for example 2565 or 2565 + 2295 = 4860. Its button, label and list pane
    // follow.
    Bounds strip = Image1[1]->bounds();
    strip.top = shown ? PropertiyFrame->top() : PropertiyFrame->top() + PropertiyFrame->height();
    Image1[1]->move(strip);
    b.height += shown ? -PropertiyFrame->height() : PropertiyFrame->height();
    int top = strip.top;
    CloseButtonIamge[1]->setTop(top + 30);
    ListFrame->setTop(top + strip.height);
    Label2[1]->setTop(top + 60);
  }
  move(b);
  shell::makeNoBorderForm(handle());
  // Read after the toggle: picture 1 is the collapse arrow for a shown pane, 0 the expand arrow.
  Frame& frame = pane == 0 ? *PropertiyFrame : *ListFrame;
  CloseButtonIamge[pane]->setPicture(&skin.collapse[frame.visible() ? 1 : 0].normal);
}

void ControlForm::systemButton(int i) {
  PlayForm& play = program_.play();
  switch (i) {
    case 0: popupMenu("SysPopup"); break;
    case 1: quit(); break;
    case 2: SendMessageW(handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); break;
    case 3:
      // Restores only a minimised window that has a movie; in every other case the button
      // minimises.
      if (play.hasMovie() && play.windowState() == WindowState::Minimized) {
        play.show();
        play.setWindowState(WindowState::Normal);
      } else {
        play.setWindowState(WindowState::Minimized);
      }
      break;
  }
}

void ControlForm::trayEvent(UINT message) {
  PlayForm& play = program_.play();
  if (message == WM_LBUTTONUP) {
    show();
    setWindowState(WindowState::Normal);
    shell::bringToFront(handle());
    if (play.hasMovie()) {
      play.setWindowState(WindowState::Normal);
      shell::bringToFront(play.handle());
    }
  } else if (message == WM_RBUTTONUP) {
    menu("stopplay").setCaption(play.ShockwaveFlash1.Playing() ? "停止(&S)" : "播放(&P)");
    popupMenu("TrayPopup");
  }
}

void ControlForm::captionPress(const Mouse& m) {
  if (m.button == kRightButton) {
    popupMenu("SysPopup");
    return;
  }
  if (m.button != kLeftButton) return;
  GetCursorPos(&dragCursor_);
  dragLeft_ = left();
  dragTop_ = top();
  captionDragging_ = true;
  MoveFormTimer->setEnabled(true);
}

void ControlForm::captionTick() {
  if (!captionDragging_) return;
  POINT p;
  GetCursorPos(&p);
  // Offsets count from the start of the drag, so rounding pixels to twips does not add up from
  // tick to tick.
  Bounds b = bounds();
  move({toTwips(p.x - dragCursor_.x) + dragLeft_, toTwips(p.y - dragCursor_.y) + dragTop_, b.width,
        b.height});
}

}  // namespace marlowvane
