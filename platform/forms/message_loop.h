#pragma once
#include <windows.h>

#include <functional>

namespace platform::forms {

// Runs the program's messages until quit(); returns its exit code.
int run();
// Lets the pending messages run (the long loops of the programs call it
// between steps, so their windows stay usable).
void doEvents();
void quit(int code = 0);
// Runs messages while `keepGoing` says so or until the program quits.
void runWhile(const std::function<bool()>& keepGoing);

// The keyboard handling of the forms before a message is dispatched: key
// preview, Enter and Esc on the default and cancel buttons, menu shortcuts,
// Alt mnemonics and Tab between controls. True when the message was used.
bool preTranslate(MSG& msg);

}  // namespace platform::forms
