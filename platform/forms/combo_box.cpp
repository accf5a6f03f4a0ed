/*
 * Wraps the Windows combo box, which itself holds the entries and the selection. Text is UTF-8
 * outside and wide inside, converted on each call. Choices reach onClick from the user through
 * command and from code through select; edits by the user reach onChange.
 */
#include "platform/forms/combo_box.h"

#include "platform/text/wide.h"

namespace platform::forms {

ComboBox::ComboBox(Container& parent, const ComboBoxArgs& a) : Control(parent, a.name) {
  Bounds at = a.at;
  // Windows counts the dropped list in a combo box's height: a box of 300 with the default 2400 is
  // created 2700 high.
  at.height += a.dropHeight;
  create(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL | (a.editable ? CBS_DROPDOWN : CBS_DROPDOWNLIST),
         0, at, {}, a.visible, a.enabled);
  setFont(a.font);
  setForeColor(a.foreColor);
  setBackColor(a.backColor);
  // Keys typed into an editable box go to its edit window.
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  if (a.editable && GetComboBoxInfo(hwnd_, &info) && info.hwndItem) adopt(info.hwndItem);
  if (!a.text.empty()) setText(a.text);
  if (!a.tooltip.empty()) setTooltip(a.tooltip);
}

void ComboBox::addItem(std::string_view text, int index) {
  std::wstring w = widen(text);
  // A negative index appends, or places the entry by order if the box is sorted; otherwise the
  // entry goes in before that index.
  SendMessageW(hwnd_, index < 0 ? CB_ADDSTRING : CB_INSERTSTRING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(w.c_str()));
}

void ComboBox::removeItem(int index) { SendMessageW(hwnd_, CB_DELETESTRING, static_cast<WPARAM>(index), 0); }
void ComboBox::clear() { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }
int ComboBox::count() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }
int ComboBox::selected() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

std::string ComboBox::item(int index) const {
  LRESULT n = SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == CB_ERR) return {};
  // The reported length leaves out the terminating null that CB_GETLBTEXT writes, hence one more
  // character, cut off again below.
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.data()));
  w.resize(n == CB_ERR ? 0 : static_cast<size_t>(n));
  return narrow(w);
}

// CB_FINDSTRINGEXACT ignores case; the address history must not.
int ComboBox::find(std::string_view text) const {
  for (int i = 0, n = count(); i < n; ++i)
    if (item(i) == text) return i;
  return -1;
}

void ComboBox::select(int index) {
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is run here. An index of -1 clears the
  // selection and still runs it.
  SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (onClick) onClick();
}

void ComboBox::command(int code) {
  if (code == CBN_SELCHANGE) {
    // The box shows the chosen entry only after this notification; the
    // handler reads the text now.
    if (int i = selected(); i >= 0) setText(item(i));
    if (onClick) onClick();
  }
  if (code == CBN_EDITCHANGE && onChange) onChange();
}

}  // namespace platform::forms
