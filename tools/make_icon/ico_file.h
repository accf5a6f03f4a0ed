#pragma once
#include <cstdint>
#include <vector>

#include "tools/make_icon/icon_design.h"

namespace make_icon {

// A Windows icon file holding the images (each at most 256 pixels), each as a
// 32-bit bitmap with its transparency mask, in the order given.
std::vector<std::uint8_t> icoFile(const std::vector<Image>& images);

}  // namespace make_icon
