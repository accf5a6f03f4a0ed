/*
 * Keeps one tool of a tooltip window in step with its text: it asks the window whether it already
 * knows the tool, then adds, updates or deletes it, so no list of tools is needed here.
 */
#include "platform/forms/tooltip.h"

#include <commctrl.h>

#include <string>

#include "platform/text/wide.h"

namespace platform::forms {

void setTool(HWND tips, HWND owner, UINT_PTR id, const RECT* rect, std::string_view text) {
  if (!tips) return;
  std::wstring w = widen(text);
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = owner;
  ti.uId = id;
  ti.uFlags = TTF_SUBCLASS | (rect ? 0 : TTF_IDISHWND);
  if (rect) ti.rect = *rect;
  ti.lpszText = w.data();
  // The query uses a copy without a text buffer, or the reply would write the tool's present text
  // over w.
  TOOLINFOW probe = ti;
  probe.lpszText = nullptr;
  bool known = SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&probe)) != 0;
  if (text.empty()) {
    if (known) SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  } else if (known) {
    SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    if (rect) SendMessageW(tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
  } else {
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

}  // namespace platform::forms
