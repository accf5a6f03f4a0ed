#pragma once
#include <memory>
#include <vector>

#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/shape.h"
#include "platform/forms/timer.h"

namespace birchlantern {

struct Program;

// The hidden form that holds the play menu and is also the about box.
class Form2 : public platform::forms::Form {
 public:
  explicit Form2(Program& program);

  platform::forms::Timer Timer1;  // the exit sequence runs on its first tick
  platform::forms::Line Line1, Line2;
  platform::forms::Shape Shape1_0, Shape1_2;
  platform::forms::Label Label1, Mail;

  // Brings the menu up to date (every step but the popping up).
  void updatePlayMenu();
  // ... and pops it up at the mouse.
  void ShowPlayMenu();
  // The form's Load, which runs the first time the program touches the form:
  // top-most, the lettering (once per run), the region without a border.
  void ensureLoaded();
  const std::vector<std::unique_ptr<platform::forms::Label>>& lettering() const { return labels_; }
  // A menu entry; touching one loads the form, as the program relies on.
  platform::forms::MenuEntry& item(std::string_view name) {
    ensureLoaded();
    return menu(name);
  }

 private:
  void bindCommands();
  void ShowChr();
  void zoom(int steps, int percent);
  void FullScreen();
  void setQuality(const char* item, int quality);
  void Open();
  void ReturnPlay();
  void CreateSwf();
  void startMarlowvane();
  void AboutFlash();

  Program& p_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<platform::forms::Label>> labels_;
};

}  // namespace birchlantern
