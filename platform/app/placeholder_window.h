#pragma once
#include <string>

namespace platform {
// Shows one top-level window titled `title` until it is closed. Keeps the
// programs real and startable until their own forms exist.
int runPlaceholderWindow(const std::string& title);
}  // namespace platform
