#pragma once
#include "platform/forms/units.h"

// Where things lie on the control panel, in twips of its client area: the
// controls are placed here and the skin paints under the same rectangles.
namespace marlowvane::layout {

using platform::forms::Bounds;

constexpr int kPanelWidth = 4890;
constexpr int kPanelHeight = 7500;  // with both panes shown

constexpr Bounds kCaptionStrip{0, 30, 4905, 210};
constexpr Bounds kTitle{360, 45, 1800, 195};
constexpr Bounds kSystemButton[4] = {
    {120, 45, 180, 180}, {4650, 30, 180, 180}, {4320, 30, 180, 180}, {4500, 30, 180, 180}};

constexpr Bounds kDisplay{360, 330, 2265, 885};  // BlackLabel
constexpr Bounds kInfoPanel{2700, 330, 2100, 885};
constexpr Bounds kTime{450, 360, 1200, 300};
constexpr Bounds kFrameNumber{1350, 960, 1200, 210};
constexpr Bounds kMovieName{2760, 390, 1995, 225};
constexpr Bounds kAuthor{2760, 690, 1995, 225};

constexpr Bounds kBar{300, 1385, 2300, 225};  // ProgressEventLabel
constexpr Bounds kKnob{270, 1385, 300, 180};
constexpr int kBarLineY = 1485;
constexpr Bounds kBarGroove{240, 1440, 2420, 90};

constexpr int kButtonTop = 1905, kButtonWidth = 240, kButtonHeight = 195;
constexpr int kButtonLeft[6] = {270, 615, 930, 1245, 1890, 1560};
constexpr Bounds kButtonTray{180, 1830, 2040, 345};
constexpr Bounds kSpeed{2370, 1860, 420, 270};  // the pill behind Label4
constexpr Bounds kAboutIcon{4440, 1830, 240, 240};

constexpr Bounds kStrip[2] = {{-30, 2310, 4980, 255}, {-30, 4860, 4980, 255}};
constexpr int kStripLabelDx = 360, kStripLabelDy = 60;
constexpr int kCollapseLeft = 4650, kCollapseDy = 30, kCollapseSize = 180;

constexpr Bounds kPropertyPane{60, 2565, 4935, 2295};
// Right under its strip, so that collapsing and expanding keep it there.
constexpr Bounds kListPane{15, 5115, 4965, 2385};

}  // namespace marlowvane::layout
