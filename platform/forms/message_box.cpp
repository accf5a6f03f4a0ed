#include "platform/forms/message_box.h"

#include <windows.h>

#include "platform/text/wide.h"

namespace platform::forms {

static MessageBoxAnswerer& answerer() {
  static MessageBoxAnswerer a;
  return a;
}

void setMessageBoxAnswerer(MessageBoxAnswerer a) { answerer() = std::move(a); }

Answer msgBox(std::string_view text, unsigned style, std::string_view title) {
  if (answerer()) return answerer()(text, title, style);
  // A system-modal box has no owner, so it stays above every window.
  HWND owner = style & kSystemModal ? nullptr : GetActiveWindow();
  return static_cast<Answer>(
      MessageBoxW(owner, widen(text).c_str(), widen(title).c_str(), style | MB_SETFOREGROUND));
}

}  // namespace platform::forms
