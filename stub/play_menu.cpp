/*
 * Defines the play menu as one flat constant table whose order carries the tree. The number that
 * opens a row is its depth, and a row belongs to the nearest earlier row with a smaller depth, so
 * "total", "speed" and "played" hang under "jd". Other code finds entries by their name string, as
 * startUp does with "ReturnPlay", so a renamed row must be renamed there too.
 */
#include "stub/play_menu.h"

namespace birchlantern {

using platform::forms::kChecked;
using platform::forms::kDisabled;
using platform::forms::kHidden;

const platform::forms::MenuItem kPlayMenu[] = {
    {0, "popup", "popup", nullptr, kHidden},
    {1, "jd", "进度："},
    {2, "total", "共？帧", nullptr, kDisabled},
    {2, "speed", "速度", nullptr, kDisabled},
    {2, "played", "已播放：", nullptr, kDisabled},
    {1, "ZoomIn", "放大(&Z)"},
    {1, "ZoomOut", "缩小"},
    {1, "ShowAll", "显示全部(&A)"},
    {1, "FullScreen", "全屏(&F)"},
    {1, "onTop", "总在最前面(&T)"},
    {1, "MEnabelMove1", "鼠标按下移动窗体(&M)", nullptr, kChecked},
    {1, "s7", "-"},
    {1, "Ctrl", "控制"},
    {2, "Loop1", "循环(&L)", nullptr, kChecked},
    {2, "play", "播放(&P)"},
    {2, "Rewind", "重置(&R)"},
    {2, "f", "下一帧(&F)"},
    {2, "b", "上一帧(B)"},
    {2, "MEnabelMove", "鼠标按下移动窗体(&M)", nullptr, kChecked},
    {1, "s1", "-"},
    {1, "F4", "质量"},
    {2, "FF1", "低(&L)"},
    {2, "FF2", "媒体(&M)"},
    {2, "FF3", "高(&H)", nullptr, kChecked},
    {1, "s2", "-"},
    {1, "file", "文件"},
    {2, "Open", "打开(&O)"},
    {2, "ReturnPlay", kMakerNotice, nullptr, kHidden | kDisabled},
    {2, "CreateSwf", "还原出SWF文件(&S)..."},
    {1, "s6", "-"},
    {1, "Corvidstage", "&Marlowvane", nullptr, kDisabled},
    {1, "AboutFlash", "关于Flash &Movie..."},
    {1, "About", "关于&Corvidstage..."},
    {1, "Exit", "走人(&X)"},
};
// Counted from the array itself, so adding a row needs no second edit.
const int kPlayMenuSize = sizeof kPlayMenu / sizeof kPlayMenu[0];

}  // namespace birchlantern
