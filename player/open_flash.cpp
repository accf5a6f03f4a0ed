/*
 * Opens a movie in the playback window and brings the control panel into line with it. OpenFlash
 * reads the header into the shared state, stops there with a message if the file is no readable
 * movie, and otherwise loads, starts and places it. fillPanel builds the property captions from
 * that same header, so the header has to be stored before it runs.
 */
#include "movie/note.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/label.h"
#include "platform/forms/message_box.h"
#include "platform/shell/window_helpers.h"
#include "player/control_form.h"
#include "player/play_form.h"
#include "player/program.h"
#include "player/property_text.h"

namespace marlowvane {

using namespace platform;
using namespace platform::forms;

static void failed(const std::string& text) { msgBox(text, kCritical, "Tarnwick"); }

void PlayForm::OpenFlash(const std::string& path) {
  ProgramState& state = program_.state;
  // Stored before the check, so a rejected file also replaces the header, while a movie already
  // loaded stays in the control.
  state.CurrentHeader = movie::getFlashHeader(path);
  const movie::FlashHeader& h = state.CurrentHeader;
  if (h.Status != movie::status::Read) {
    if (h.Status == movie::status::NoFile)
      failed("找不到文件   \r\n" + path);
    else if (h.Status == movie::status::NotSwf)
      failed("文件不是Flash Movie 格式！      ");
    else
      failed("未知错误！  ");
    if (!hasMovie()) hide();
    return;
  }

  ControlForm& panel = program_.control();
  // The auxiliary movie first, so that every movie starts from an empty control.
  ShockwaveFlash1.setMovie(program_.filePath("ShowMouse.qzf"));
  ShockwaveFlash1.Play();
  panel.SpeedTimer->setEnabled(false);

  show();
  setWindowState(WindowState::Normal);
  shell::bringToFront(handle());

  ShockwaveFlash1.setVisible(true);
  // Red goes in the high byte, the reverse of a COLORREF: 255, 128, 0 gives 16744448.
  ShockwaveFlash1.setBackgroundColor(h.BackRed * 65536 + h.BackGreen * 256 + h.BackBlue);
  ShockwaveFlash1.setMovie(path);
  ShockwaveFlash1.Play();

  show();
  setWindowState(WindowState::Normal);
  // Pixels at 15 twips each plus a 60-twip margin on both sides: 550 by 400 becomes 8370 by 6120.
  int w = h.Width * 15 + 120, ht = h.Height * 15 + 120;
  int screenHeight = toTwips(GetSystemMetrics(SM_CYSCREEN));
  int panelLeft = panel.left();
  // Centred in the space left of the panel when it fits there: with the panel at 10000, a width of
  // 8370 gives 815.
  int left = w >= panelLeft ? 15 : (panelLeft - w) / 2;
  move({left, (screenHeight - ht) / 3, w, ht});

  if (panel.ComboAddr->find(path) < 0) panel.ComboAddr->addItem(path, 0);
  panel.ComboAddr->setText(path);
  panel.menu("speed").setCaption("速度:" + std::to_string(h.FrameRate) + "帧/秒");
  panel.menu("total").setCaption("共：" + std::to_string(h.FrameCount) + "帧");

  fillPanel(path);
  state.MovieFrameTotal = h.FrameCount;
  state.MovieStartTime = program_.clock();

  // If the Flash window is not found yet, HOOKTimer is not stopped and hookTick can attach later.
  if (!MenuHooked()) {
    if (HWND w = playback::findFlashWindow(handle())) {
      HookWindow(w);
      HOOKTimer.setEnabled(false);
    }
  }
}

void PlayForm::fillPanel(const std::string& path) {
  ControlForm& panel = program_.control();
  movie::MovieNote note = movie::getNote(path);
  panel.MovieLabel->setCaption(note.MovieName);
  panel.MovieLabel->setTooltip(note.MovieName);
  panel.AuthorLabel->setCaption("作者：" + note.Author);
  panel.AuthorLabel->setTooltip("作者：" + note.Author);
  setCaption("Marlowvane播放区—" + note.MovieName + "(" + path + ")");
  auto captions = propertyCaptions(path, program_.state.CurrentHeader);
  for (int i = 0; i < 8; ++i) panel.PropertiyLabel[i]->setCaption(captions[i]);
}

}  // namespace marlowvane
