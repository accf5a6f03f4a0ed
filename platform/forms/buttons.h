#pragma once
#include <functional>
#include <string_view>

#include "platform/forms/control.h"

namespace platform::forms {

struct ButtonArgs {
  Bounds at{};
  std::string_view caption{};
  bool isDefault = false;  // Enter clicks it
  bool isCancel = false;   // Esc clicks it
  bool checked = false;    // check boxes and option buttons
  bool visible = true;
  bool enabled = true;
  Font font{};
  std::string_view tooltip{};
  const char* name = nullptr;
};

class ButtonBase : public Control {
 public:
  std::function<void()> onClick;
  std::string caption() const { return text(); }
  void setCaption(std::string_view s) { setText(s); }
  // As if the user clicked it.
  void click() { SendMessageW(hwnd_, BM_CLICK, 0, 0); }

 protected:
  ButtonBase(Container& parent, const ButtonArgs& a, DWORD style);
};

class CommandButton : public ButtonBase {
 public:
  CommandButton(Container& parent, const ButtonArgs& a);
  void command(int code) override;
};

class CheckBox : public ButtonBase {
 public:
  CheckBox(Container& parent, const ButtonArgs& a);
  bool value() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Runs the click handler when the value changes, as a click would.
  void setValue(bool on);
  void command(int code) override;
};

// Option buttons with the same container form one group: choosing one
// clears the others.
class OptionButton : public ButtonBase {
 public:
  OptionButton(Container& parent, const ButtonArgs& a);
  bool value() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void setValue(bool on);
  void command(int code) override;
};

}  // namespace platform::forms
