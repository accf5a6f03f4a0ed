#pragma once
#include <functional>
#include <string_view>

namespace platform::forms {

// Buttons, icon and modality, combined with |.
enum : unsigned {
  kOkOnly = 0x0,
  kOkCancel = 0x1,
  kAbortRetryIgnore = 0x2,
  kYesNoCancel = 0x3,
  kYesNo = 0x4,
  kRetryCancel = 0x5,
  kCritical = 0x10,
  kQuestion = 0x20,
  kExclamation = 0x30,
  kInformation = 0x40,
  kSystemModal = 0x1000,
};

// The button the user chose.
enum Answer : int { kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

// A message box owned by the active window.
Answer msgBox(std::string_view text, unsigned style, std::string_view title);

// Tests answer message boxes without a person: while an answerer is set it
// is asked instead of showing the box.
using MessageBoxAnswerer =
    std::function<Answer(std::string_view text, std::string_view title, unsigned style)>;
void setMessageBoxAnswerer(MessageBoxAnswerer answerer);

}  // namespace platform::forms
