#pragma once
#include <windows.h>

#include <string_view>

namespace platform::forms {

// Registers or updates one tool of a tooltip window: a whole window when rect
// is null (id is then that window), else a rectangle of `owner` named by id.
// An empty text removes the tool.
void setTool(HWND tips, HWND owner, UINT_PTR id, const RECT* rect, std::string_view text);

}  // namespace platform::forms
