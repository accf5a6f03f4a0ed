#pragma once
#include "engine/player/image_decoder.h"

namespace swfrender {

// The decoder of the system swfrender runs on: libjpeg, libpng and giflib natively,
// the Windows Imaging Component on Windows.
engine::ImageDecoder& imageDecoder();

}  // namespace swfrender
