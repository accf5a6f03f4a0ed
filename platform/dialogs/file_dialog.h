#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// The common dialogs of the programs. Paths are UTF-8 and reach Windows
// through the wide-character entry points, so a path in any code page works.
// The empty result means the user cancelled (or the dialog failed).
namespace platform::FileDialog {

std::string ShowOpen(HWND owner, std::string_view description, std::string_view pattern,
                     std::string_view title, std::string_view initialFolder);
// In the order the dialog reports them; empty when cancelled.
std::vector<std::string> ShowOpenMulti(HWND owner, std::string_view description,
                                       std::string_view pattern, std::string_view title);
std::string ShowSave(HWND owner, std::string_view description, std::string_view pattern,
                     std::string_view title, std::string_view defaultExtension,
                     std::string_view initialName);
std::string BrowseFolder(HWND owner, std::string_view prompt);

// The part of text before the first separator, text keeping the part after
// it; "" and text unchanged when the separator does not occur.
std::string TakeToken(std::string& text, std::string_view separator);

// The paths in a multiple-selection buffer of the Explorer convention: one
// full path, or the folder followed by the file names, each ended by a NUL,
// the list ended by a second NUL.
std::vector<std::string> SplitSelection(std::wstring_view buffer);

}  // namespace platform::FileDialog
