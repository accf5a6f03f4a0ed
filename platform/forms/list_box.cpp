/*
 * Wraps the Win32 list box. Entries, their text and the selection live in the window, and the
 * methods read and change them by messages, converting text to and from wide characters.
 * Notifications come in through command, which runs the callbacks. The check-box variant keeps
 * each mark in the entry's item data, draws the rows itself and handles clicks and Space ahead of
 * the base class.
 */
#include "platform/forms/list_box.h"

#include "platform/text/wide.h"

namespace platform::forms {

ListBox::ListBox(Container& parent, const ListBoxArgs& a) : ListBox(parent, a, 0) {}

ListBox::ListBox(Container& parent, const ListBoxArgs& a, DWORD extraStyle) : Control(parent, a.name) {
  // LBS_HASSTRINGS matters for the owner-drawn variant: without it the list would store no text
  // for item to read back.
  DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS |
                (a.sorted ? LBS_SORT : 0) | extraStyle;
  create(L"LISTBOX", style, a.border ? WS_EX_CLIENTEDGE : 0, a.at, {}, a.visible, a.enabled);
  setFont(a.font);
  setForeColor(a.foreColor);
  setBackColor(a.backColor);
  if (!a.tooltip.empty()) setTooltip(a.tooltip);
}

void ListBox::addItem(std::string_view text, int index) {
  std::wstring w = widen(text);
  // LB_ADDSTRING appends, or sorts the entry in under LBS_SORT. LB_INSERTSTRING puts it exactly at
  // index, even in a sorted list.
  UINT msg = index < 0 ? LB_ADDSTRING : LB_INSERTSTRING;
  SendMessageW(hwnd_, msg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.c_str()));
}

void ListBox::removeItem(int index) { SendMessageW(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }
void ListBox::clear() { SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0); }
int ListBox::count() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }
// LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected.
int ListBox::selected() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)); }
int ListBox::topIndex() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETTOPINDEX, 0, 0)); }

std::string ListBox::item(int index) const {
  LRESULT n = SendMessageW(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == LB_ERR) return {};
  // One character more for the terminator that LB_GETTEXT writes. LB_GETTEXTLEN may report more
  // than the real length, so the second result sets the final size.
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = SendMessageW(hwnd_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.data()));
  w.resize(n == LB_ERR ? 0 : static_cast<size_t>(n));
  return narrow(w);
}

// Keeps the entry's data (a check mark) and the selection.
void ListBox::setItem(int index, std::string_view text) {
  if (index < 0 || index >= count()) return;
  int sel = selected();
  LRESULT data = SendMessageW(hwnd_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  // The list box has no message to replace a text, so the entry is deleted and inserted again at
  // the same place. For the last of 3 entries, index 2 equals the count left after the deletion,
  // which still is a valid insert position.
  removeItem(index);
  std::wstring w = widen(text);
  SendMessageW(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(w.c_str()));
  SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
  if (sel == index) SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ListBox::select(int index) {
  SendMessageW(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the callback is run by hand, even when the entry was
  // already selected.
  if (onClick) onClick();
}

int ListBox::itemFromPoint(int x, int y) const {
  LPARAM at = MAKELPARAM(toPixels(x), toPixels(y));
  LRESULT r = SendMessageW(hwnd_, LB_ITEMFROMPOINT, 0, at);
  if (HIWORD(r) != 0) return -1;  // the outside flag
  return static_cast<int>(LOWORD(r));
}

void ListBox::command(int code) {
  if (code == LBN_SELCHANGE && onClick) onClick();
  if (code == LBN_DBLCLK && onDblClick) onDblClick();
}

CheckListBox::CheckListBox(Container& parent, const ListBoxArgs& a)
    : ListBox(parent, a, LBS_OWNERDRAWFIXED) {
  // The owner-drawn entries are as high as the list's font; the list was
  // measured with the system font while it was created.
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
  TEXTMETRICW tm;
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // The 2 extra pixels are the margin that drawItem leaves above and below the box: a font height
  // of 16 gives rows of 18 and a box of 16.
  SendMessageW(hwnd_, LB_SETITEMHEIGHT, 0, tm.tmHeight + 2);
}

bool CheckListBox::checked(int index) const {
  LRESULT d = SendMessageW(hwnd_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  // LB_ERR is -1 and would otherwise count as a mark.
  return d != LB_ERR && d != 0;
}

void CheckListBox::setChecked(int index, bool on) {
  // The early return for an unchanged state means onItemCheck runs only on a real change.
  if (index < 0 || index >= count() || checked(index) == on) return;
  SendMessageW(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(index), on ? 1 : 0);
  RECT r;
  SendMessageW(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  InvalidateRect(hwnd_, &r, FALSE);
  if (onItemCheck) onItemCheck(index);
}

bool CheckListBox::drawItem(const DRAWITEMSTRUCT& d) {
  // An item ID of -1 stands for an empty list, which has no row to draw.
  if (d.itemID == static_cast<UINT>(-1)) return true;
  RECT r = d.rcItem;
  bool sel = d.itemState & ODS_SELECTED;
  FillRect(d.hDC, &r, GetSysColorBrush(sel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  int box = r.bottom - r.top - 2;
  RECT b{r.left + 1, r.top + 1, r.left + 1 + box, r.top + 1 + box};
  UINT state = DFCS_BUTTONCHECK | DFCS_FLAT | (checked(static_cast<int>(d.itemID)) ? DFCS_CHECKED : 0);
  DrawFrameControl(d.hDC, &b, DFC_BUTTON, state);
  std::wstring w = widen(item(static_cast<int>(d.itemID)));
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT t{b.right + 3, r.top, r.right, r.bottom};
  DrawTextW(d.hDC, w.c_str(), static_cast<int>(w.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &r);
  return true;
}

// Toggles marks from the mouse and keyboard. A click goes on to the base class afterwards, so it
// also selects the row, while the key-down of Space ends here.
LRESULT CheckListBox::handleMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_LBUTTONDOWN) {
    int x = static_cast<short>(LOWORD(lp));
    int i = itemFromPoint(toTwips(x), toTwips(static_cast<short>(HIWORD(lp))));
    RECT r;
    // Rows have one fixed height, so row 0 serves for all of them. The clickable area is a square
    // of that size: in rows 18 pixels high, x from 0 to 17 toggles.
    SendMessageW(hwnd_, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    if (i >= 0 && x < r.bottom - r.top) setChecked(i, !checked(i));
  }
  if (m == WM_KEYDOWN && wp == VK_SPACE) {
    int i = selected();
    if (i >= 0) setChecked(i, !checked(i));
    return 0;
  }
  return ListBox::handleMessage(w, m, wp, lp);
}

}  // namespace platform::forms
