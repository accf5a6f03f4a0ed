/*
 * Carries out the panel's playback commands on the movie control and keeps the progress display in
 * step with it. The plain commands do nothing while no movie is loaded. ProgressTimer and the
 * mouse both move the knob, so seekPress stops the timer and seekRelease starts it again, with
 * SeekDragging telling seekMove that a drag is on.
 */
#include "player/control_form.h"
#include "player/panel_layout.h"
#include "player/play_form.h"
#include "player/program.h"

namespace marlowvane {

using namespace platform::forms;

void ControlForm::playFlash() {
  PlayForm& play = program_.play();
  if (!play.hasMovie()) return;
  SpeedTimer->setEnabled(false);
  play.ShockwaveFlash1.Play();
}

void ControlForm::stopFlash() {
  if (program_.play().hasMovie()) program_.play().ShockwaveFlash1.Stop();
}

void ControlForm::RewindFlash() {
  if (program_.play().hasMovie()) program_.play().ShockwaveFlash1.Rewind();
}

void ControlForm::Forward() {
  if (program_.play().hasMovie()) program_.play().ShockwaveFlash1.Forward();
}

void ControlForm::Back() {
  if (program_.play().hasMovie()) program_.play().ShockwaveFlash1.Back();
}

void ControlForm::progressTick() {
  PlayForm& play = program_.play();
  if (!play.hasMovie()) return;
  // A reference, so the change from 1 to 2 stays in the program state and seekTo later scales by
  // it too.
  std::int32_t& total = program_.state.MovieFrameTotal;
  if (total == 1) total = 2;  // a one-frame movie shows its single frame at the start of the bar
  if (total < 2) return;
  std::int32_t f = play.ShockwaveFlash1.FrameNum();
  ProgressView v = progressAt(f, total);
  ProgressFlagLabel->setLeft(v.knobLeft);
  Line2[0]->setColor(v.playedColor);
  // The two lines meet at the played length: one ends where the other begins, so both move
  // together.
  Line2[1]->setX1(Line2[0]->x1() + v.played);
  Line2[0]->setX2(Line2[0]->x1() + v.played);
  // Right-aligned in the display with a 30-twip margin, for the new caption's width.
  FrameNumberLabel->setCaption("第" + std::to_string(f + 1) + "帧 ");
  FrameNumberLabel->setLeft(BlackLabel->left() + BlackLabel->width() - FrameNumberLabel->width() -
                            30);
  FrameNumberLabel->setTooltip("完成：" + v.percent);
  menu("jd").setCaption("进度：" + v.percent);
  menu("played").setCaption("完成:" + v.percent + "播放到第:" +
                            std::to_string(play.ShockwaveFlash1.FrameNum() + 1) + "帧");
}

void ControlForm::timeTick() {
  TimeLabel->setCaption(elapsedText(program_.state.MovieStartTime, program_.clock()));
}

// The knob is centred on x and the lines follow even without a movie. The caption takes the frame
// number back from the control after GotoFrame, so it shows the frame reached, not the one asked
// for.
void ControlForm::seekTo(double x) {
  ProgressFlagLabel->setLeft(static_cast<int>(ProgressEventLabel->left() + x - kKnobWidth / 2));
  Line2[0]->setColor(playedColor(x));
  Line2[0]->setX2(Line2[0]->x1() + static_cast<int>(x));
  Line2[1]->setX1(Line2[0]->x1() + static_cast<int>(x));
  PlayForm& play = program_.play();
  if (!play.hasMovie()) return;
  play.ShockwaveFlash1.GotoFrame(seekFrame(x, program_.state.MovieFrameTotal));
  FrameNumberLabel->setCaption("第" + std::to_string(play.ShockwaveFlash1.FrameNum() + 1) + "帧");
}

void ControlForm::seekPress(const Mouse& m) {
  // Stopped even for a press outside the range; the release starts it again in either case.
  ProgressTimer->setEnabled(false);
  if (!inSeekRange(m.x)) return;
  SeekDragging = true;
  ProgressFlagLabel->setTop(1400);  // a little lower while held: it looks pressed
  seekTo(m.x);
}

void ControlForm::seekMove(const Mouse& m) {
  // Positions outside the range are ignored, not clamped, so the knob stays at the last valid
  // place.
  if (!SeekDragging || !inSeekRange(m.x)) return;
  seekTo(m.x);
}

void ControlForm::seekRelease() {
  ProgressTimer->setEnabled(true);
  SeekDragging = false;
  ProgressFlagLabel->setTop(1385);
  // The movie plays on from the new frame even if it was stopped before the press.
  program_.play().ShockwaveFlash1.Play();
  SpeedTimer->setEnabled(false);
}

}  // namespace marlowvane
