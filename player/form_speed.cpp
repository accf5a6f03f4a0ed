/*
 * Lets the user set the interval of the panel's SpeedTimer and start it. open fills the box from
 * the timer, the key filter limits typing to digits, and OK and Apply both pass through apply;
 * Cancel gives up timed stepping and returns to normal playback.
 */
#include "player/form_speed.h"

#include <windows.h>

#include "platform/forms/timer.h"
#include "platform/shell/window_helpers.h"
#include "player/control_form.h"
#include "player/play_form.h"
#include "player/program.h"

namespace marlowvane {

using namespace platform;
using namespace platform::forms;

FormSpeed::FormSpeed(Program& program)
    : Form({.caption = "速度",
            .at = {0, 0, 4200, 1800},
            .border = BorderStyle::FixedDialog,
            .minButton = false,
            .maxButton = false,
            .showInTaskbar = false,
            .centered = true}),
      Label1(*this, {.at = {180, 210, 2400, 210}, .caption = "设置电影的播放速度为："}),
      label(*this, {.at = {3150, 600, 900, 210}, .caption = "毫秒/帧"}),
      TextSpeed(*this, {.at = {1800, 540, 1230, 315}, .maxLength = 4, .name = "TextSpeed"}),
      cmdOK(*this, {.at = {180, 1080, 1140, 360}, .caption = "确定"}),
      cmdCancel(*this, {.at = {1440, 1080, 1140, 360}, .caption = "取消", .isCancel = true}),
      cmdApply(*this, {.at = {2700, 1080, 1140, 360}, .caption = "应用", .enabled = false}),
      program_(program) {
  cancelButton = &cmdCancel;
  TextSpeed.onKeyPress = [this](int& ch) {
    if (ch == '\r') {
      // Zeroing ch swallows the key: Enter acts as OK and is not typed.
      ch = 0;
      cmdOK.click();
    } else if (!(ch >= '0' && ch <= '9') && ch != 8) {
      ch = 0;
    }
  };
  TextSpeed.onChange = [this] { cmdApply.setEnabled(true); };
  cmdApply.onClick = [this] {
    apply();
    cmdApply.setEnabled(false);
  };
  cmdOK.onClick = [this] {
    apply();
    hide();
  };
  cmdCancel.onClick = [this] {
    hide();
    // Cancel also ends stepping started by an earlier Apply, not just the pending edit.
    program_.control().SpeedTimer->setEnabled(false);
    program_.play().ShockwaveFlash1.Play();
  };
}

void FormSpeed::open() {
  TextSpeed.setText(std::to_string(program_.control().SpeedTimer->interval()));
  // Follows setText so that Apply starts disabled even if filling the box counts as a change.
  cmdApply.setEnabled(false);
  show();
  shell::setTopMost(handle(), true);
  TextSpeed.setFocus();
  TextSpeed.selectAll();
}

void FormSpeed::apply() {
  std::string text = TextSpeed.text();
  // The filter sees only key presses, so the text is checked again. One to four digits keep
  // std::stoi within 0 to 9999: "40" gives 40, while "" or "4a" leaves the interval alone.
  bool digits = !text.empty() && text.size() <= 4;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  Timer& t = *program_.control().SpeedTimer;
  if (digits) t.setInterval(std::stoi(text));
  t.setEnabled(true);
}

}  // namespace marlowvane
