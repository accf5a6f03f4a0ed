#pragma once
#include <string>

namespace harrowsifter {

// The about box's text: the name and version, then the maker's lines.
std::string aboutText();
// Shows it in a system-modal information box titled "关于...".
void showAbout();

}  // namespace harrowsifter
