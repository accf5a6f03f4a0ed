#pragma once
#include "platform/forms/form.h"
#include "platform/forms/label.h"

namespace marlowvane {

class Program;

// FormAbout: the borderless about box; any click off its links, or losing
// the focus, closes it.
class FormAbout : public platform::forms::Form {
 public:
  explicit FormAbout(Program& program);

  platform::forms::Label Label3, Label2, Label1;
  static constexpr const char* kHomePage = "http://www.marlowvane.example/";
  static constexpr const char* kMail = "mailto:author@marlowvane.example";
};

}  // namespace marlowvane
