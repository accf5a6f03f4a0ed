/*
 * Sends yes/no questions to a replaceable function, held in one variable for the whole process.
 */
#include "movie/read_only_prompt.h"

#include <windows.h>

#include "platform/text/wide.h"

namespace movie {

namespace {

bool messageBox(const std::string& title, const std::string& text) {
  return MessageBoxW(nullptr, platform::widen(text).c_str(), platform::widen(title).c_str(),
                     MB_YESNO | MB_ICONINFORMATION) == IDYES;
}

YesNoPrompt gPrompt = nullptr;

}  // namespace

bool askYesNo(const std::string& title, const std::string& text) {
  return (gPrompt ? gPrompt : messageBox)(title, text);
}

// Hands back the previous prompt so that a caller can restore it afterwards.
YesNoPrompt setYesNoPrompt(YesNoPrompt prompt) {
  YesNoPrompt old = gPrompt;
  gPrompt = prompt;
  return old;
}

}  // namespace movie
