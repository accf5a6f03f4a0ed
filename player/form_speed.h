#pragma once
#include <memory>

#include "platform/forms/buttons.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/text_box.h"

namespace marlowvane {

class Program;

// FormSpeed: plays the movie at a chosen number of milliseconds per frame
// by stepping it from the panel's SpeedTimer.
class FormSpeed : public platform::forms::Form {
 public:
  explicit FormSpeed(Program& program);

  // Shows the dialog modeless with the current interval, as each opening loads it afresh.
  void open();

  platform::forms::Label Label1, label;
  platform::forms::TextBox TextSpeed;
  platform::forms::CommandButton cmdOK, cmdCancel, cmdApply;

 private:
  // Sets SpeedTimer from TextSpeed and starts it; text that is not a number
  // keeps the interval it had.
  void apply();

  Program& program_;
};

}  // namespace marlowvane
