#pragma once
#include <string>

namespace movie {

// Asks a yes/no question; true for Yes. The default shows a message box with
// the information icon; tests install their own answer, and so movie/ needs
// no window code of its own.
using YesNoPrompt = bool (*)(const std::string& title, const std::string& text);

bool askYesNo(const std::string& title, const std::string& text);
YesNoPrompt setYesNoPrompt(YesNoPrompt prompt);  // null: the message box

}  // namespace movie
