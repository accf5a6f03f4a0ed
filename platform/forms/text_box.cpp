#include "platform/forms/text_box.h"

namespace platform::forms {

TextBox::TextBox(Container& parent, const TextBoxArgs& a) : Control(parent, a.name) {
  DWORD style = WS_TABSTOP | (a.passwordChar ? ES_PASSWORD : 0) |
                (a.multiLine ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL : ES_AUTOHSCROLL) |
                (a.locked ? ES_READONLY : 0);
  create(L"EDIT", style, a.border ? WS_EX_CLIENTEDGE : 0, a.at, a.text, a.visible, a.enabled);
  setFont(a.font);
  if (a.maxLength > 0) setMaxLength(a.maxLength);
  if (a.passwordChar) SendMessageW(hwnd_, EM_SETPASSWORDCHAR, static_cast<WPARAM>(a.passwordChar), 0);
  setForeColor(a.foreColor);
  // A locked box keeps the look of an editable one, as users read it as a field.
  setBackColor(a.backColor == kDefaultColor && a.locked ? systemColor(COLOR_WINDOW) : a.backColor);
  if (!a.tooltip.empty()) setTooltip(a.tooltip);
}

void TextBox::command(int code) {
  if (code == EN_CHANGE && onChange) onChange();
}

}  // namespace platform::forms
