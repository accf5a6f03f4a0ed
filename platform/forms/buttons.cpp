/*
 * Puts push buttons, check boxes and option buttons on top of the Windows BUTTON class.
 * Constructors create the window; later the container passes each notification code to command,
 * which leads to onClick. The checked state is kept by the Windows control alone, and value reads
 * it from there.
 */
#include "platform/forms/buttons.h"

#include "platform/forms/container.h"
#include "platform/forms/form.h"

namespace platform::forms {

ButtonBase::ButtonBase(Container& parent, const ButtonArgs& a, DWORD style) : Control(parent, a.name) {
  create(L"BUTTON", style | WS_TABSTOP, 0, a.at, a.caption, a.visible, a.enabled);
  setFont(a.font);
  if (!a.tooltip.empty()) setTooltip(a.tooltip);
}

CommandButton::CommandButton(Container& parent, const ButtonArgs& a)
    : ButtonBase(parent, a, a.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) {
  // The buttons for Enter and Esc are kept by the top-level form, even when the parent is a frame
  // inside it. A later default or cancel button replaces an earlier one.
  if (Form* f = Form::fromHandle(GetAncestor(parent.handle(), GA_ROOT))) {
    if (a.isDefault) f->defaultButton = this;
    if (a.isCancel) f->cancelButton = this;
  }
}

void CommandButton::command(int code) {
  if (code == BN_CLICKED && onClick) onClick();
}

CheckBox::CheckBox(Container& parent, const ButtonArgs& a) : ButtonBase(parent, a, BS_AUTOCHECKBOX) {
  defaultBack_ = true;
  SendMessageW(hwnd_, BM_SETCHECK, a.checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CheckBox::setValue(bool on) {
  // Setting the present value runs no handler, so handlers that set each other's boxes come to
  // rest.
  if (on == value()) return;
  SendMessageW(hwnd_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  if (onClick) onClick();
}

void CheckBox::command(int code) {
  if (code == BN_CLICKED && onClick) onClick();
}

OptionButton::OptionButton(Container& parent, const ButtonArgs& a) : ButtonBase(parent, a, BS_RADIOBUTTON) {
  defaultBack_ = true;
  // No handler can be attached yet, so this initial choice is silent.
  if (a.checked) setValue(true);
}

static bool isOption(HWND w) {
  return Control::fromHandle(w) &&
         (GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) == BS_RADIOBUTTON;
}

void OptionButton::setValue(bool on) {
  if (on) {
    for (HWND w = GetWindow(parent().handle(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (w != hwnd_ && isOption(w)) SendMessageW(w, BM_SETCHECK, BST_UNCHECKED, 0);
  }
  // Read before the check is set, or a change could no longer be seen. Siblings cleared above run
  // no handlers.
  bool changed = on != value();
  SendMessageW(hwnd_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  if (changed && on && onClick) onClick();
}

void OptionButton::command(int code) {
  if (code == BN_CLICKED) {
    SetFocus(hwnd_);
    // BS_RADIOBUTTON does not check itself on a click, so the click goes through setValue.
    setValue(true);
  }
}

}  // namespace platform::forms
