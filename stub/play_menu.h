#pragma once
#include "platform/forms/menu.h"

namespace birchlantern {

// The popup menu `popup` of Form2: a hidden top-level entry whose items are
// every command of the player.
extern const platform::forms::MenuItem kPlayMenu[];
extern const int kPlayMenuSize;

// The notice that ReturnPlay shows, disabled, in plain-player mode.
inline constexpr const char* kMakerNotice = "Birchlantern 由 Corvidstage 制作";
inline constexpr const char* kReturnPlayCaption = "播放原来的文件(&R)";

}  // namespace birchlantern
