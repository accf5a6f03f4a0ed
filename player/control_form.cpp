/*
 * Builds the control panel: the constructor creates the controls, then the timers, then wires
 * menus and lists, and finally fits the window round the designed client area. Mouse handlers and
 * timer ticks capture the panel and call its methods, which reach the Flash window, the speed form
 * and the skin through program_. Two conventions hold the code together: a control created later
 * lies over an earlier one, and one index links the picture, tooltip and handler within an array
 * of controls.
 */
#include "player/control_form.h"

#include "platform/forms/message_loop.h"
#include "platform/shell/window_helpers.h"
#include "player/form_speed.h"
#include "player/panel_layout.h"
#include "player/play_form.h"
#include "player/program.h"
#include "player/property_text.h"

namespace marlowvane {

using namespace platform;
using namespace platform::forms;
namespace L = layout;

static const Color kLcdGreen = rgb(0, 255, 0), kLightGreen = rgb(150, 255, 150);
static const Color kOrange = rgb(224, 112, 0);

// Places the panel 600 twips from the right edge of the screen, with a third of the free height
// above it and two thirds below. The screen size comes in pixels and is converted first, because
// the layout constants are in twips.
static Bounds panelPlace() {
  int screenW = toTwips(GetSystemMetrics(SM_CXSCREEN));
  int screenH = toTwips(GetSystemMetrics(SM_CYSCREEN));
  return {screenW - L::kPanelWidth - 600, (screenH - L::kPanelHeight) / 3, L::kPanelWidth,
          L::kPanelHeight};
}

ControlForm::ControlForm(Program& program)
    : Form({.caption = "Marlowvane",
            .at = panelPlace(),
            .border = BorderStyle::FixedDialog,
            .minButton = true,
            .maxButton = false,
            .backColor = rgb(208, 208, 208),
            .keyPreview = true}),
      program_(program) {
  setPicture(&program_.skin().panel);
  buildTitleAndTransport();
  buildPanes();
  buildTimers();
  wireMenus();
  wireLists();
  // The designed size is that of the client area; the frame and the menu
  // bar around it are cut off by the window region.
  RECT outer, client;
  GetWindowRect(handle(), &outer);
  GetClientRect(handle(), &client);
  Bounds b = bounds();
  // The window rectangle is in screen coordinates, so its width is a difference, while the client
  // rectangle starts at 0 and client.right is already the width. A window 406 pixels wide round a
  // client area of 400 adds 6 pixels, converted to twips, to kPanelWidth.
  move({b.left, b.top, L::kPanelWidth + toTwips((outer.right - outer.left) - client.right),
        L::kPanelHeight + toTwips((outer.bottom - outer.top) - client.bottom)});
  // WM_SETICON with a null handle would remove the window's icon, so a skin without one sends
  // nothing.
  if (program_.skin().icon) {
    SendMessageW(handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(program_.skin().icon));
    SendMessageW(handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(program_.skin().icon));
  }
  onLoad = [this] { program_.state.MovieStartTime = program_.clock(); };
  // The close request is refused every time, so that closing the window goes through quit() and
  // its fixed order instead of destroying the form directly.
  onUnload = [this](bool& cancel) {
    cancel = true;
    quit();
  };
}

// The body runs before any member or the Form base is destroyed, so the hooks are released while
// the window and its controls still exist.
ControlForm::~ControlForm() { releaseHooks(); }

void ControlForm::buildTitleAndTransport() {
  // The picture handlers below refer to this Skin object and not to a copy, so it has to outlive
  // the panel's controls.
  const Skin& skin = program_.skin();
  TitleLabel = std::make_unique<Label>(*this, LabelArgs{.at = L::kTitle, .caption = "Marlowvane",
      .font = {"Tahoma", 8, true}, .foreColor = rgb(190, 220, 255), .transparent = true});
  FormCaptionLabel = std::make_unique<Label>(*this,
      LabelArgs{.at = L::kCaptionStrip, .transparent = true});
  FormCaptionLabel->onMouseDown = [this](const Mouse& m) { captionPress(m); };
  // Letting go ends the drag in both places that keep it going, the flag and the timer that runs
  // captionTick. MoveFormTimer is created later, in buildTimers, so this handler must not run
  // before the constructor has got that far.
  FormCaptionLabel->onMouseUp = [this](const Mouse&) {
    captionDragging_ = false;
    MoveFormTimer->setEnabled(false);
  };
  // The index is also the argument of systemButton: 1 is close, 2 minimise and 3 show or hide the
  // play area. Picture 0 has no tooltip.
  const char* sysTips[4] = {"", "关闭", "最小化", "显示/隐藏播放区"};
  // The close button last, so that it lies over its neighbour's edge.
  for (int i : {0, 2, 3, 1}) {
    SystemButtonImage[i] = std::make_unique<Image>(*this, ImageArgs{.at = L::kSystemButton[i],
        .picture = &skin.system[i].normal, .stretch = true, .tooltip = sysTips[i]});
    Image& b = *SystemButtonImage[i];
    // i is captured by value because the handler runs long after the loop has ended; b refers to
    // the Image that the array owns.
    b.onMouseDown = [&b, &skin, i](const Mouse&) { b.setPicture(&skin.system[i].pressed); };
    b.onMouseUp = [&b, &skin, i](const Mouse&) { b.setPicture(&skin.system[i].normal); };
    b.onClick = [this, i] { systemButton(i); };
  }

  BlackLabel = std::make_unique<Label>(*this, LabelArgs{.at = L::kDisplay, .transparent = true});
  TimeLabel = std::make_unique<Label>(*this, LabelArgs{.at = L::kTime, .caption = "00:00:00",
      .font = {"Times New Roman", 9, true}, .foreColor = rgb(120, 255, 150), .transparent = true,
      .autoSize = true, .tooltip = "当前电影逝去时间"});
  FrameNumberLabel = std::make_unique<Label>(*this, LabelArgs{.at = L::kFrameNumber,
      .caption = "第？帧", .font = {"宋体", 9, true}, .foreColor = kLcdGreen,
      .transparent = true, .autoSize = true});
  MovieLabel = std::make_unique<Label>(*this, LabelArgs{.at = L::kMovieName, .caption = "电影名：",
      .font = {"宋体", 9, false}, .foreColor = kLightGreen, .transparent = true});
  AuthorLabel = std::make_unique<Label>(*this, LabelArgs{.at = L::kAuthor, .caption = "作者：",
      .font = {"宋体", 9, false}, .foreColor = kLightGreen, .transparent = true});

  // Both lines start at 300. The first is only 15 twips long at the outset, one pixel at 96 DPI,
  // and the second reaches to 2600.
  Line2[0] = std::make_unique<BarLine>(*this, 300, 315, L::kBarLineY, 2, rgb(255, 255, 100));
  Line2[1] = std::make_unique<BarLine>(*this, 300, 2600, L::kBarLineY, 2, rgb(40, 80, 200));
  ProgressFlagLabel = std::make_unique<Image>(*this,
      ImageArgs{.at = L::kKnob, .picture = &skin.knob, .stretch = true});
  // Created after the lines and the knob, so it lies over them and its handlers receive the mouse
  // for seeking. The knob itself has no handlers.
  ProgressEventLabel = std::make_unique<Label>(*this, LabelArgs{.at = L::kBar, .transparent = true});
  ProgressEventLabel->onMouseDown = [this](const Mouse& m) { seekPress(m); };
  ProgressEventLabel->onMouseMove = [this](const Mouse& m) { seekMove(m); };
  ProgressEventLabel->onMouseUp = [this](const Mouse&) { seekRelease(); };

  // The order is shared with kButtonLeft, the skin's transport pictures and the onClick
  // assignments below; moving one entry means moving it in all of them.
  const char* tips[6] = {"打开文件(Ctrl+O)", "播放(O)", "重置", "停止播放动画", "下一帧", "上一帧"};
  for (int i = 0; i < 6; ++i) {
    CtrlImage[i] = std::make_unique<Image>(*this, ImageArgs{
        .at = {L::kButtonLeft[i], L::kButtonTop, L::kButtonWidth, L::kButtonHeight},
        .picture = &skin.transport[i].normal, .stretch = true, .tooltip = tips[i]});
    Image& b = *CtrlImage[i];
    b.onMouseDown = [&b, &skin, i](const Mouse&) { b.setPicture(&skin.transport[i].pressed); };
    b.onMouseUp = [&b, &skin, i](const Mouse&) { b.setPicture(&skin.transport[i].normal); };
  }
  CtrlImage[0]->onClick = [this] { OpenFile(); };
  CtrlImage[1]->onClick = [this] { playFlash(); };
  CtrlImage[2]->onClick = [this] { RewindFlash(); };
  CtrlImage[3]->onClick = [this] { stopFlash(); };
  CtrlImage[4]->onClick = [this] { Forward(); };
  CtrlImage[5]->onClick = [this] { Back(); };

  Label4 = std::make_unique<Label>(*this, LabelArgs{.at = {L::kSpeed.left, 1905, L::kSpeed.width, 195},
      .caption = "速度", .font = {"宋体", 9, false}, .foreColor = rgb(28, 52, 92),
      .transparent = true, .align = Align::Center,
      .tooltip = "调整播放速度，达到真正的快放慢放。（仅当前电影有效）"});
  Label4->onClick = [this] { program_.speed().open(); };
  CorvidstageIco = std::make_unique<Image>(*this, ImageArgs{.at = L::kAboutIcon,
      .picture = &skin.aboutIcon, .stretch = true, .tooltip = "关于Corvidstage"});
  CorvidstageIco->onClick = [this] { showAbout(); };
}

void ControlForm::buildPanes() {
  const Skin& skin = program_.skin();
  const char* stripNames[2] = {"属性", "列表"};
  const char* collapseTips[2] = {"隐藏或显示[属性]窗口", "隐藏或显示[列表]窗口"};
  // Index 0 is the property pane and 1 the list pane, here and in collapse().
  for (int i = 0; i < 2; ++i) {
    Bounds s = L::kStrip[i];
    Image1[i] = std::make_unique<Image>(*this, ImageArgs{.at = s, .picture = &skin.strip,
        .stretch = true});
    Label2[i] = std::make_unique<Label>(*this, LabelArgs{
        .at = {L::kStripLabelDx, s.top + L::kStripLabelDy, 1500, 195}, .caption = stripNames[i],
        .font = {"宋体", 9, true}, .foreColor = kWhite, .transparent = true});
    // Picture set 1 belongs to a pane that is showing, the same choice that the press handler at
    // the end of this method makes from pane->visible().
    CloseButtonIamge[i] = std::make_unique<Image>(*this, ImageArgs{
        .at = {L::kCollapseLeft, s.top + L::kCollapseDy, L::kCollapseSize, L::kCollapseSize},
        .picture = &skin.collapse[1].normal, .stretch = true, .tooltip = collapseTips[i]});
  }

  PropertiyFrame = std::make_unique<Frame>(*this, FrameArgs{.at = L::kPropertyPane,
      .border = false, .backColor = rgb(243, 246, 251)});
  // Controls created with p as their parent are placed relative to the frame, not to the panel.
  Frame& p = *PropertiyFrame;
  Label1 = std::make_unique<Label>(p, LabelArgs{.at = {90, 90, 690, 210}, .caption = "地址(&D)：",
      .font = {"宋体", 9, false}, .transparent = true});
  ComboAddr = std::make_unique<ComboBox>(p, ComboBoxArgs{.at = {780, 45, 3960, 315},
      .font = {"宋体", 9, false}, .name = "ComboAddr"});
  // Assigned only now because the label is created before the combo box. The caption marks D as
  // the access key, and this names the control it leads to.
  Label1->focusTarget = ComboAddr.get();
  PropertiyLabelLabel = std::make_unique<Label>(p, LabelArgs{.at = {90, 450, 2400, 210},
      .caption = "电影属性：", .font = {"宋体", 9, true}, .foreColor = rgb(0, 0, 255),
      .transparent = true});
  auto unknown = unknownPropertyCaptions();
  // Rows are 195 twips high and 195 apart, so they touch without overlapping: row 7 runs from 2055
  // to 2250. Row 0 stands out in bold red.
  for (int i = 0; i < 8; ++i)
    PropertiyLabel[i] = std::make_unique<Label>(p, LabelArgs{.at = {210, 690 + i * 195, 4650, 195},
        .caption = unknown[i], .font = {"宋体", 9, i == 0},
        .foreColor = i == 0 ? rgb(255, 0, 0) : kOrange, .transparent = true});

  ListFrame = std::make_unique<Frame>(*this, FrameArgs{.at = L::kListPane, .border = false,
      .backColor = kWhite});
  Frame& l = *ListFrame;
  const Color listColors[3] = {rgb(0, 0, 255), rgb(150, 97, 237), rgb(64, 64, 64)};
  const char* listFonts[3] = {"宋体", "黑体", "黑体"};
  const char* listNames[6] = {"List0", "List1", "List2", "List3", "List4", "List5"};
  // The lists come in pairs that share font and colour through k / 2. The even one takes the
  // visible place and the odd one is parked to the left of the frame, from -6000 to -4500. For
  // example, k = 3 is the parked list of pair 1. The even lists lie on top of one another, so only
  // List[0] starts visible.
  for (int k = 0; k < 6; ++k) {
    bool shown = k % 2 == 0;
    List[k] = std::make_unique<ListBox>(l, ListBoxArgs{
        .at = shown ? Bounds{45, 45, 4875, 1890} : Bounds{-6000, 0, 1500, 600},
        .font = {listFonts[k / 2], 9, true}, .foreColor = listColors[k / 2],
        .backColor = kWhite, .visible = k == 0, .name = listNames[k]});
  }
  const char* tabs[3] = {" 播放列表 ", " 收藏夹 ", " 搜索列表 "};
  const char* tabTips[3] = {"显示播放过或等待播放的文件列表框(Alt+P)", "显示收藏夹列表框(Alt+F)",
                            "显示搜索列表框(Alt+S)"};
  const int tabLeft[3] = {90, 1050, 1830};
  // Tab 0 starts in white on black, which matches List[0] being the visible list.
  for (int i = 0; i < 3; ++i) {
    ListButton[i] = std::make_unique<Label>(l, LabelArgs{.at = {tabLeft[i], 2010, 900, 225},
        .caption = tabs[i], .font = {"宋体", 9, false},
        .foreColor = i == 0 ? kWhite : rgb(64, 64, 64),
        .backColor = i == 0 ? kBlack : kWhite, .autoSize = true, .border = true,
        .tooltip = tabTips[i]});
    ListButton[i]->onClick = [this, i] { selectList(i); };
  }
  // Selects the play list before the menu opens, so that the menu appears over the list it belongs
  // to.
  ListButton[0]->onMouseUp = [this](const Mouse& m) {
    if (m.button != kRightButton) return;
    selectList(0);
    PopUpPlayMenu(false);
  };
  // Covers the lowest 255 twips of the lists, which end at 1935, and therefore stays hidden until
  // it is needed.
  StatusFrame = std::make_unique<Frame>(l, FrameArgs{.at = {45, 1680, 4875, 270}, .border = false,
      .backColor = kWhite, .visible = false});
  StatusLabel = std::make_unique<Label>(*StatusFrame, LabelArgs{.at = {45, 30, 4800, 210},
      .font = {"宋体", 9, false}, .foreColor = rgb(160, 160, 160), .transparent = true,
      .autoSize = true});
  ImgSearch = std::make_unique<Image>(l, ImageArgs{.at = {2850, 1980, 240, 240},
      .picture = &skin.search[0].normal, .stretch = true, .tooltip = "搜索盘上所有Flash 动画文件"});
  ImgSearch->onClick = [this] { selectList(2); };

  for (int i = 0; i < 2; ++i) {
    Image& b = *CloseButtonIamge[i];
    Frame* pane = i == 0 ? PropertiyFrame.get() : ListFrame.get();
    // Visibility is read at the moment of the press, so the pressed picture fits whether the pane
    // is open or collapsed at that time.
    b.onMouseDown = [&b, &skin, pane](const Mouse&) {
      b.setPicture(&skin.collapse[pane->visible() ? 1 : 0].pressed);
    };
    b.onClick = [this, i] { collapse(i); };
  }
}

void ControlForm::buildTimers() {
  ProgressTimer = std::make_unique<Timer>(*this, TimerArgs{100, true});
  TimeLabelTimer = std::make_unique<Timer>(*this, TimerArgs{80, true});
  SpeedTimer = std::make_unique<Timer>(*this, TimerArgs{80, false});
  FileTimer = std::make_unique<Timer>(*this, TimerArgs{100, true});
  MoveFormTimer = std::make_unique<Timer>(*this, TimerArgs{10, false});
  SearchTimer = std::make_unique<Timer>(*this, TimerArgs{50, false});
  ProgressTimer->onTick = [this] { progressTick(); };
  TimeLabelTimer->onTick = [this] { timeTick(); };
  // Pending messages are handled before the movie is stepped, so other handlers can run in the
  // middle of this tick. Forward here is the Flash control's own method, not ControlForm::Forward.
  SpeedTimer->onTick = [this] {
    doEvents();
    program_.play().ShockwaveFlash1.Forward();
  };
  FileTimer->onTick = [this] { fileTick(); };
  MoveFormTimer->onTick = [this] { captionTick(); };
  // Works as a one-shot: the timer is switched off before the search list is selected, so a
  // message loop run by selectList cannot bring the same tick again.
  SearchTimer->onTick = [this] {
    SearchTimer->setEnabled(false);
    selectList(2);
  };
}

}  // namespace marlowvane
