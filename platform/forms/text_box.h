/*
 * Wraps the system's EDIT window as a form control: the argument struct sets it up once in the
 * constructor, and later changes go straight to the window as edit messages, so this class keeps
 * no copy of them.
 */
#pragma once
#include <functional>
#include <string_view>

#include "platform/forms/control.h"

namespace platform::forms {

struct TextBoxArgs {
  Bounds at{};
  std::string_view text{};
  int maxLength = 0;  // characters; 0 for no limit
  bool locked = false;
  char passwordChar = 0;
  bool multiLine = false;  // with a vertical scroll bar and Enter for new lines
  bool border = true;
  Font font{};
  Color foreColor = kDefaultColor;
  Color backColor = kDefaultColor;
  bool visible = true;
  bool enabled = true;
  std::string_view tooltip{};
  const char* name = nullptr;
};

class TextBox : public Control {
 public:
  TextBox(Container& parent, const TextBoxArgs& a);

  std::function<void()> onChange;

  void setLocked(bool on) { SendMessageW(hwnd_, EM_SETREADONLY, on, 0); }
  void setMaxLength(int n) { SendMessageW(hwnd_, EM_LIMITTEXT, static_cast<WPARAM>(n), 0); }
  // The range 0 to -1 is the edit control's notation for the whole text.
  void selectAll() { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }
  void command(int code) override;
};

}  // namespace platform::forms
