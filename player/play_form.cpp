/*
 * Runs the borderless playback window around the Flash control. Its constructor wires the events:
 * a resize refits control and frame, ResizeTimer keeps ResizeEdge up to date for a press on the
 * margin, and hook_ passes on mouse input from the control's own window. That window may not be
 * there at once, so HOOKTimer polls until a hook is attached.
 */
#include "player/play_form.h"

#include "platform/forms/message_loop.h"
#include "platform/playback/window_sizing.h"
#include "player/control_form.h"
#include "player/program.h"

namespace marlowvane {

using namespace platform;
using namespace platform::forms;
using platform::playback::Edge;

static const Color kDarkBlue = rgb(0, 0, 128);

// The control starts 60 twips in from each side: 8250 + 120 = 8370 wide, 6000 + 120 = 6120 high.
PlayForm::PlayForm(Program& program)
    : Form({.caption = "Corvidstage播放区",
            .at = {0, 0, 8370, 6120},
            .border = BorderStyle::None,
            .minButton = false,
            .maxButton = false,
            .showInTaskbar = false,
            .backColor = systemColor(COLOR_SCROLLBAR)}),
      ShockwaveFlash1(*this, {.at = {60, 60, 8250, 6000}, .visible = false}),
      HOOKTimer(*this, {.interval = 10, .enabled = true}),
      ResizeTimer(*this, {.interval = 50, .enabled = true}),
      FlashBorder(*this, kDarkBlue, kWhite, kDarkBlue),
      program_(program) {
  onLoad = [this] {
    ShockwaveFlash1.move({60, 60, ShockwaveFlash1.width(), ShockwaveFlash1.height()});
    DrawBorder();
    FixWindows();
  };
  onResize = [this] {
    FixWindows();
    DrawBorder();
  };
  onMouseDown = [this](const Mouse& m) { marginPressed(m); };
  // Closing the playback window only hides it; the panel ends the program.
  onUnload = [this](bool& cancel) {
    cancel = true;
    hide();
  };
  HOOKTimer.onTick = [this] { hookTick(); };
  ResizeTimer.onTick = [this] { ResizeEdge = playback::trackEdge(handle(), ResizeEdge); };
  ShockwaveFlash1.onFSCommand = [this](const std::string& c, const std::string& a) {
    FSCommand(c, a);
  };
  hook_.onMenu = [this] { ShowPlayMenu(); };
  hook_.onLeftPress = [this] { leftPressOnMovie(); };
  hook_.onWheel = [this](int delta) { return wheel(delta); };
}

PlayForm::~PlayForm() { UnhookWindow(); }

void PlayForm::FixWindows() { playback::fitInside(ShockwaveFlash1, width(), height()); }

void PlayForm::DrawBorder() { FlashBorder.draw(width(), height()); }

// The Resize event refits the control and the frame.
void PlayForm::resize(int w, int h) {
  Bounds b = bounds();
  move({b.left, b.top, w, h});
}

void PlayForm::HookWindow(HWND w) { hook_.attach(w); }

void PlayForm::UnhookWindow() { hook_.detach(); }

void PlayForm::hookTick() {
  // A hidden control is left alone, and once a hook is attached a late tick must not attach
  // another.
  if (MenuHooked() || !ShockwaveFlash1.visible()) return;
  RECT r;
  GetWindowRect(ShockwaveFlash1.handle(), &r);
  if (HWND w = playback::atlWindowUnderMouse(r)) {
    HookWindow(w);
    HOOKTimer.setEnabled(false);
  }
}

void PlayForm::marginPressed(const Mouse& m) {
  if (m.button != kLeftButton) return;
  // ResizeEdge is the edge found at the last ResizeTimer tick. The size is brought up to the
  // minimum only after this call returns.
  playback::startSizeOrMove(handle(), ResizeEdge);
  playback::Size s = playback::atLeastMinimum({width(), height()});
  resize(s.width, s.height);
}

void PlayForm::leftPressOnMovie() {
  // A zoomed or full-screen picture is not dragged, whatever the menu item says.
  if (program_.state.ZoomLevel != 0 || program_.state.IsFullScreen) return;
  if (!program_.control().menu("MCMouseDownMoveForm").checked()) return;
  playback::dragByCaption(handle());
}

bool PlayForm::wheel(int delta) {
  if (!hasMovie()) return true;
  playback::Size screen{toTwips(GetSystemMetrics(SM_CXSCREEN)),
                        toTwips(GetSystemMetrics(SM_CYSCREEN))};
  playback::Size s = playback::wheelResize({width(), height()}, delta, screen);
  // An unchanged size skips the move and the refit it brings.
  if (s.width != width() || s.height != height()) resize(s.width, s.height);
  return true;
}

void PlayForm::ShowPlayMenu() {
  ControlForm& panel = program_.control();
  panel.updatePlayMenu();
  HMENU menu = panel.menu("PlayPopup").submenu();
  if (!menu) return;
  POINT p;
  GetCursorPos(&p);
  // Windows needs the owner in the foreground, and the WM_NULL posted afterwards, for the popup to
  // close when the user clicks elsewhere.
  SetForegroundWindow(handle());
  int id = static_cast<int>(
      TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, handle(), nullptr));
  PostMessageW(handle(), WM_NULL, 0, 0);
  // TPM_RETURNCMD hands back the chosen id, 0 for none, and sends no WM_COMMAND, so the choice is
  // passed to the panel's menu here.
  if (id && panel.menu()) panel.menu()->command(id);
}

}  // namespace marlowvane
