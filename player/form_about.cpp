/*
 * Builds the about box and wires its clicks: two labels act as links that the shell opens, and the
 * rest of the box hides it. The form is hidden, not destroyed, so it can be shown again.
 */
#include "player/form_about.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/text/wide.h"
#include "player/program.h"

namespace marlowvane {

using namespace platform;
using namespace platform::forms;

// The shell picks the program by the address's scheme: http goes to the browser, mailto to the
// mail program.
static void open(const char* address) {
  ShellExecuteW(nullptr, L"open", widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

FormAbout::FormAbout(Program& program)
    : Form({.caption = "关于Marlowvane",
            .at = {0, 0, kAboutWidth, kAboutHeight},
            .border = BorderStyle::None,
            .showInTaskbar = false,
            .centered = true}),
      Label3(*this, {.at = {1560, 1860, 1800, 330}, .caption = "Ver 1.0",
                     .font = {"宋体", 15, true}, .foreColor = kWhite, .transparent = true}),
      Label2(*this, {.at = {1560, 2400, 3600, 225}, .caption = "www.marlowvane.example",
                     .font = {"宋体", 9, true}, .foreColor = kWhite, .transparent = true,
                     .tooltip = "主页"}),
      Label1(*this, {.at = {1560, 2700, 3600, 225}, .caption = "author@marlowvane.example",
                     .font = {"宋体", 9, true}, .foreColor = kWhite, .transparent = true,
                     .tooltip = "写信给作者"}) {
  setPicture(&program.skin().aboutBox);
  // A shared system cursor, so both labels may use it and nobody has to destroy it.
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  Label2.setMousePointer(hand);
  Label1.setMousePointer(hand);
  Label2.onClick = [] { open(kHomePage); };
  Label1.onClick = [] { open(kMail); };
  onClick = [this] { hide(); };
  // The version text needs the same handler as the form, or a click on it would not close the box.
  Label3.onClick = [this] { hide(); };
  onDeactivate = [this] { hide(); };
}

}  // namespace marlowvane
