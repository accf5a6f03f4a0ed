/*
 * Puts a form with labels, lists, buttons, shapes and a menu on the real screen, copies the screen
 * pixels while a popup menu is open, saves them as a PNG and checks the picture by counting pixels
 * near given colours. The copy is taken inside a callback, because opening the popup does not
 * return until the menu closes. Positions in the picture are relative to the form's window corner,
 * so control bounds in twips are converted before counting. The checks need a desktop that is
 * black to the right of the form.
 */
#include <gtest/gtest.h>

#include <wincodec.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/forms/buttons.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "platform/forms/frame.h"
#include "platform/forms/label.h"
#include "platform/forms/list_box.h"
#include "platform/forms/shape.h"
#include "platform/forms/text_box.h"
#include "ui_driver.h"

using namespace platform::forms;

// A panel written the way the programs write theirs: members are the named
// controls, the constructor fills and wires them.
static const MenuItem kDemoMenu[] = {
    {0, "file", "文件(&F)"},
    {1, "Open", "打开(&O)", "Ctrl+O"},
    {1, "s1", "-"},
    {1, "MFormQuit", "退出(&Q)"},
    {0, "view", "查看(&V)"},
    {0, "PlaylistPopup", "PlaylistPopup", nullptr, kHidden},
    {1, "Mplay", "播放(&P)"},
    {1, "Add2Favorites", "添加到收藏夹(&S)..."},
    {1, "AddFolder", "添加目录(&B)...", "Ctrl+B"},
    {1, "F", "-"},
    {1, "DelOne", "删除一项(&D)", nullptr, kDisabled},
    {1, "DelAll", "删除全部(&A)", nullptr, kChecked},
};

const Color kOrange = rgb(255, 128, 0);
const Color kRed = rgb(255, 0, 0);
const Color kBlue = rgb(0, 0, 255);

// Members are built in the order they are declared and before the constructor body runs, so the
// body can fill and wire them. Options has to stay above Option1 and Loop, which take it as their
// parent.
struct DemoForm : Form {
  DemoForm()
      : Form({.caption = "Marlowvane", .at = {1500, 1500, 7500, 7200},
              .border = BorderStyle::FixedDialog, .maxButton = false,
              .backColor = rgb(208, 208, 208)}) {
    setMenu(kDemoMenu);
    // i is captured by value because the handler runs after the loop has ended; a reference would
    // dangle.
    for (int i = 0; i < 3; ++i) ListButton[i].onClick = [this, i] { showList(i); };
    List[0].addItem("[1]天空之城.swf");
    List[0].addItem("[2]千与千寻.swf");
    List[0].addItem("[3]龙猫.swf");
    List[0].select(1);
    ComboAddr.addItem("C:\\影片\\天空之城.swf");
    ComboAddr.setText("C:\\影片\\天空之城.swf");
    Files.addItem("C:\\程序\\播放器.exe");
    Files.addItem("C:\\程序\\屏保.exe");
    Files.setChecked(0, true);
    Label1.focusTarget = &ComboAddr;
    showList(0);
  }

  // Inverts button i to white on black and resets the other two. Only colours change here; the
  // list boxes stay as they are.
  void showList(int i) {
    for (int j = 0; j < 3; ++j) {
      ListButton[j].setBackColor(j == i ? kBlack : kWhite);
      ListButton[j].setForeColor(j == i ? kWhite : kBlack);
    }
  }

  Label PropertiyLabelLabel{*this, {.at = {120, 90, 2000, 240}, .caption = "电影属性：",
                                    .font = {"宋体", 9, true}, .foreColor = kBlue, .transparent = true}};
  Label PropertiyLabel[3] = {
      {*this, {.at = {120, 360, 3600, 240}, .caption = "文件名 ：未知", .font = {"宋体", 9, true},
               .foreColor = kRed, .transparent = true}},
      {*this, {.at = {120, 630, 3600, 240}, .caption = "大    小：未知", .foreColor = kOrange, .transparent = true}},
      {*this, {.at = {120, 900, 3600, 240}, .caption = "高 × 宽：未知", .foreColor = kOrange, .transparent = true}},
  };
  Label Label1{*this, {.at = {120, 1260, 1000, 240}, .caption = "地址(&D)：", .transparent = true}};
  ComboBox ComboAddr{*this, {.at = {1100, 1200, 4200, 300}, .name = "ComboAddr"}};
  Label ListButton[3] = {
      {*this, {.at = {90, 1700, 0, 0}, .caption = " 播放列表 ", .autoSize = true, .border = true,
               .tooltip = "显示播放过或等待播放的文件列表框(Alt+P)"}},
      {*this, {.at = {1050, 1700, 0, 0}, .caption = " 收藏夹 ", .autoSize = true, .border = true}},
      {*this, {.at = {1830, 1700, 0, 0}, .caption = " 搜索列表 ", .autoSize = true, .border = true}},
  };
  ListBox List[2] = {
      {*this, {.at = {90, 2050, 3600, 1500}, .font = {"宋体", 9, true}, .foreColor = kBlue, .name = "List"}},
      {*this, {.at = {-9000, 0, 300, 300}, .visible = false, .name = "List"}},
  };
  Frame Options{*this, {.at = {3900, 1700, 3300, 1850}, .caption = "选择文件夹："}};
  OptionButton Option1[2] = {
      {Options, {.at = {150, 350, 2800, 300}, .caption = "源文件夹(&F)", .checked = true}},
      {Options, {.at = {150, 750, 2800, 300}, .caption = "目标文件夹(&O)"}},
  };
  CheckBox Loop{Options, {.at = {150, 1150, 2800, 300}, .caption = "循环播放(&L)", .checked = true}};
  CheckListBox Files{*this, {.at = {90, 3750, 4400, 900}}};
  TextBox TextSpeed{*this, {.at = {4650, 3750, 2550, 300}, .text = "80 毫秒/帧", .name = "TextSpeed"}};
  CommandButton Command1{*this, {.at = {4650, 4200, 1200, 400}, .caption = "搜索(&S)", .isDefault = true}};
  CommandButton Command2{*this, {.at = {6000, 4200, 1200, 400}, .caption = "退出", .isCancel = true}};
  Shape FlashBorder{*this, {.at = {90, 4800, 7100, 900}, .borderColor = rgb(0, 0, 128)}};
  Shape Dot{*this, {.at = {6500, 4950, 600, 600}, .kind = ShapeKind::Circle, .borderColor = kRed,
                    .fillColor = rgb(255, 220, 220)}};
  Label Note{*this, {.at = {240, 4950, 6000, 600}, .caption = "Marlowvane 播放区—按右键打开菜单；双击列表播放。",
                     .font = {"黑体", 12, false}, .foreColor = rgb(150, 97, 237), .transparent = true}};
  Line Rule{*this, {.x1 = 90, .y1 = 5850, .x2 = 7190, .y2 = 5850, .color = rgb(0, 0, 128), .width = 2}};
};

// Writes 32-bit screen pixels as a PNG through the Windows Imaging Component.
static bool writePng(const wchar_t* path, int w, int h, std::vector<BYTE>& bgra) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))))
    return false;
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  // The chain stops at the first failing call, so pointers not yet filled in stay null, which the
  // releases below test for. The stream must be bound to its file before the encoder gets it.
  bool ok = SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromFilename(path, GENERIC_WRITE)) &&
            SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
            SUCCEEDED(frame->SetSize(w, h));
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
  ok = ok && SUCCEEDED(frame->SetPixelFormat(&format)) &&
       SUCCEEDED(frame->WritePixels(h, w * 4, w * h * 4, bgra.data())) && SUCCEEDED(frame->Commit()) &&
       SUCCEEDED(encoder->Commit());
  if (frame) frame->Release();
  if (encoder) encoder->Release();
  if (stream) stream->Release();
  factory->Release();
  return ok;
}

// Rows run top down with four bytes a pixel, so bgra holds w * h * 4 bytes.
struct Shot {
  int w = 0, h = 0;
  std::vector<BYTE> bgra;
  // There is no range check: x and y must lie inside the shot. With w = 700, pixel (2, 1) starts
  // at byte (700 + 2) * 4 = 2808, where blue comes first and red third.
  COLORREF at(int x, int y) const {
    const BYTE* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
    return RGB(p[2], p[1], p[0]);
  }
  // Pixels near `c` inside a rectangle.
  int count(RECT r, COLORREF c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        COLORREF p = at(x, y);
        // Each channel may be off by up to 59, which admits some of the smoothed edges of letters
        // yet keeps the test colours apart: kOrange and kRed differ by 128 in green.
        if (abs(GetRValue(p) - GetRValue(c)) < 60 && abs(GetGValue(p) - GetGValue(c)) < 60 &&
            abs(GetBValue(p) - GetBValue(c)) < 60)
          ++n;
      }
    return n;
  }
};

// Reads from the screen's device context, not the form's, so that the menu, a window of its own,
// is in the picture too.
static Shot capture(RECT r) {
  Shot s;
  s.w = r.right - r.left;
  s.h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = s.w;
  bi.bmiHeader.biHeight = -s.h;  // top-down rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, s.w, s.h, screen, r.left, r.top, SRCCOPY);
  // The memory behind bits belongs to the bitmap, so the pixels are copied out before
  // DeleteObject.
  s.bgra.assign(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + s.w * s.h * 4);
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return s;
}

// Inside a client rectangle given in twips, relative to the shot's origin.
static RECT area(const Form& f, RECT shotOrigin, Bounds b) {
  // b counts from the form's client area, so this suits direct children of the form. At 15 twips a
  // pixel, Note's {240, 4950, 6000, 600} starts 16 right of and 330 below the client corner and
  // measures 400 x 40.
  POINT o{0, 0};
  ClientToScreen(f.handle(), &o);
  int l = o.x - shotOrigin.left + toPixels(b.left), t = o.y - shotOrigin.top + toPixels(b.top);
  return {l, t, l + toPixels(b.width), t + toPixels(b.height)};
}

// The demo panel with its play-list menu open: forms_demo.png in the test's
// folder of the build tree, for a person to read.
TEST(DemoScreenshot, ChineseCaptionsListsAndMenusAreDrawn) {
  DemoForm f;
  f.show();
  uidriver::focus(f.handle(), f.List[0].handle());
  uidriver::pump(300);
  RECT win;
  GetWindowRect(f.handle(), &win);
  RECT shotRect{win.left, win.top, win.right + 200, win.bottom};
  // Only 60 pixels inside the right edge, so the menu reaches into the 200 extra columns of the
  // shot.
  POINT menuAt{win.right - 60, win.top + toPixels(2600)};
  SetCursorPos(menuAt.x, menuAt.y);
  Shot shot;
  // Has to be set up before popupMenu, which blocks in the menu's own message loop until Escape
  // closes it. #32768 is the window class of Windows menus.
  uidriver::WhenShown menu(L"#32768", [&](HWND m) {
    // Painting may still be pending, so the form and the menu are made to draw before the pixels
    // are copied.
    RedrawWindow(f.handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    UpdateWindow(m);
    shot = capture(shotRect);
    PostMessageW(m, WM_KEYDOWN, VK_ESCAPE, 0);
    uidriver::inject(VK_ESCAPE);
  });
  f.popupMenu("PlaylistPopup");
  ASSERT_TRUE(menu.done());
  ASSERT_FALSE(shot.bgra.empty());
  // Written before the colour checks, so there is a picture to look at even when one of them
  // fails.
  EXPECT_TRUE(writePng(L"forms_demo.png", shot.w, shot.h, shot.bgra));

  // The red bold caption, the orange ones, the blue list entries and the
  // violet note are really drawn, each in its colour.
  EXPECT_GT(shot.count(area(f, shotRect, f.PropertiyLabel[0].bounds()), kRed), 40);
  EXPECT_GT(shot.count(area(f, shotRect, f.PropertiyLabel[1].bounds()), kOrange), 8);
  // Covers the top 20 pixels of List[0], where the first entry is; the selected entry is the
  // second.
  EXPECT_GT(shot.count(area(f, shotRect, {90, 2050, 3600, 300}), kBlue), 40);
  EXPECT_GT(shot.count(area(f, shotRect, f.Note.bounds()), rgb(150, 97, 237)), 60);
  // The selected tab is white on black.
  RECT tab = area(f, shotRect, f.ListButton[0].bounds());
  EXPECT_GT(shot.count(tab, kBlack), (tab.right - tab.left) * (tab.bottom - tab.top) / 3);
  // The popup menu opens at the mouse, reaching out over the empty screen
  // right of the form.
  RECT beyond{win.right - shotRect.left + 10, menuAt.y - shotRect.top + 5,
              win.right - shotRect.left + 60, menuAt.y - shotRect.top + 55};
  // A 50 x 50 square in the same columns as beyond, ending 5 pixels above the mouse. All of it
  // must be near black, which shows the desktop there is bare; the square below the mouse must be
  // less than half black, so something covers it.
  RECT above{beyond.left, beyond.top - 60, beyond.right, beyond.top - 10};
  EXPECT_EQ(shot.count(above, kBlack), 50 * 50);
  EXPECT_LT(shot.count(beyond, kBlack), 50 * 50 / 2);
}
