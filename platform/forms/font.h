#pragma once
#include <windows.h>

#include "platform/forms/units.h"

namespace platform::forms {

// One GDI font per face, size and weight, kept for the life of the program:
// forms use a handful, so they are shared rather than made per control.
HFONT fontHandle(const Font& font);

// COLORREF of a colour, resolving system colour indexes.
COLORREF colorRef(Color c);

}  // namespace platform::forms
