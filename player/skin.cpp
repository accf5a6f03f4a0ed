/*
 * Draws the panel's pictures with GDI when a Skin is built. The order in the constructor matters:
 * the panel picture comes first because the transport and system buttons and the about icon are
 * cut from it, and the strip comes before the collapse buttons that lie on it. Places come from
 * the layout in twips and go through px, while details inside a picture are mostly 96-DPI pixels
 * scaled by dp. A Skin owns its icon and destroys it.
 */
#include "player/skin.h"

#include "player/gdi_paint.h"
#include "player/panel_layout.h"

namespace marlowvane {
namespace {

using namespace paint;
using platform::forms::Bounds;
using platform::forms::toPixels;

// A length of the 96-DPI design in pixels, on this screen.
int dp(int pixels) { return platform::forms::scaled(pixels); }

// Position and size are converted apart, so equal sizes stay equal wherever they lie. At 15 twips
// a pixel {270, 1905, 240, 195} becomes 18, 127, 34, 140.
RECT px(const Bounds& b) {
  int l = toPixels(b.left), t = toPixels(b.top);
  return {l, t, l + toPixels(b.width), t + toPixels(b.height)};
}

RECT inset(RECT r, int d) { return {r.left + d, r.top + d, r.right - d, r.bottom - d}; }

const COLORREF kBodyTop = RGB(228, 233, 240), kBodyBottom = RGB(176, 186, 201);
const COLORREF kNavy = RGB(29, 52, 97), kSky = RGB(64, 110, 178);
const COLORREF kShadow = RGB(92, 104, 124), kLight = RGB(255, 255, 255);
const COLORREF kGlyph = RGB(28, 52, 92);

// A sunken display window with a faint glass sheen.
void display(HDC dc, RECT r, COLORREF top, COLORREF bottom) {
  bevel(dc, r, kShadow, kLight);
  RECT in = inset(r, 1);
  bevel(dc, in, RGB(20, 24, 30), RGB(150, 160, 176));
  RECT glass = inset(r, 2);
  verticalGradient(dc, glass, top, bottom);
  // Every second row is darkened like the lines of a screen; the sheen comes later and covers them
  // in the top third.
  for (int y = glass.top + 1; y < glass.bottom; y += 2)
    line(dc, glass.left, y, glass.right, y, mix(top, RGB(0, 0, 0), 0.25));
  RECT sheen{glass.left, glass.top, glass.right, glass.top + (glass.bottom - glass.top) / 3};
  verticalGradient(dc, sheen, mix(top, RGB(255, 255, 255), 0.10), top);
}

void panel(HDC dc, int w, int h) {
  verticalGradient(dc, {0, 0, w, h}, kBodyTop, kBodyBottom);
  // Brushed metal: every third line a shade lighter.
  for (int y = dp(18); y < h; y += dp(3))
    line(dc, 1, y, w - 1, y, mix(mix(kBodyTop, kBodyBottom, double(y) / h), kLight, 0.18));
  // Title strip: deep blue with a glossy upper half.
  RECT title{0, 0, w, toPixels(layout::kCaptionStrip.top + layout::kCaptionStrip.height) + dp(2)};
  // At 96 DPI the strip is (30 + 210) / 15 + 2 = 18 pixels high, the row where the brushed lines
  // start.
  verticalGradient(dc, title, kSky, kNavy);
  verticalGradient(dc, {0, 0, w, title.bottom / 2}, mix(kSky, kLight, 0.35), kSky);
  line(dc, 0, title.bottom, w, title.bottom, RGB(14, 28, 56));
  line(dc, 0, title.bottom + 1, w, title.bottom + 1, kLight);
  // Outer frame of the whole body.
  bevel(dc, {0, 0, w, h}, kLight, RGB(60, 72, 92));

  display(dc, px(layout::kDisplay), RGB(12, 34, 22), RGB(4, 14, 9));
  display(dc, px(layout::kInfoPanel), RGB(44, 50, 60), RGB(20, 23, 29));

  // Seek groove.
  RECT groove = px(layout::kBarGroove);
  roundGradient(dc, groove, dp(6), RGB(120, 130, 146), RGB(210, 216, 226), RGB(96, 106, 124));

  // A recessed tray for the transport buttons and a pill for the speed label.
  RECT tray = px(layout::kButtonTray);
  roundGradient(dc, tray, dp(10), mix(kBodyBottom, kShadow, 0.25), mix(kBodyTop, kLight, 0.3),
                RGB(128, 138, 156));
  roundGradient(dc, px(layout::kSpeed), dp(12), RGB(250, 252, 255), RGB(190, 200, 214),
                RGB(110, 122, 142));
}

// A picture cut from the panel picture at `at`, with `face` drawn on top.
template <class Draw>
Picture onPanel(const Picture& back, Bounds at, Draw face) {
  // The panel is drawn shifted by the button's own position, so the piece under it lands at 0, 0
  // and the corners left free by a round face match the surroundings.
  RECT r = px(at);
  int w = r.right - r.left, h = r.bottom - r.top;
  return Picture::drawn(w, h, [&](HDC dc) {
    back.draw(dc, {-r.left, -r.top, 0, 0}, false);
    face(dc, RECT{0, 0, w, h});
  });
}

void glyph(HDC dc, Glyph g, RECT r, COLORREF c) {
  // Shapes are measured from the centre of r, so shifting r, as a pressed button does, moves the
  // whole glyph.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // With x1 less than x0 the triangle points left, as Rewind and Previous use it.
  auto tri = [&](int x0, int x1, int half) {  // pointing from x0 to x1
    POINT p[3] = {{x0, cy - half}, {x1, cy}, {x0, cy + half}};
    polygon(dc, p, 3, c);
  };
  // fill leaves out the bottom row, so dp(1) is added to stay even about cy: a half of 3 covers 7
  // rows at 96 DPI.
  auto bar = [&](int x, int half) { fill(dc, {x, cy - half, x + dp(2), cy + half + dp(1)}, c); };
  switch (g) {
    case Glyph::Open: {
      POINT p[3] = {{cx - dp(4), cy + dp(1)}, {cx, cy - dp(3)}, {cx + dp(4), cy + dp(1)}};
      polygon(dc, p, 3, c);
      fill(dc, {cx - dp(4), cy + dp(3), cx + dp(5), cy + dp(5)}, c);
      break;
    }
    case Glyph::Play: tri(cx - dp(2), cx + dp(3), dp(4)); break;
    case Glyph::Rewind:
      bar(cx - dp(5), dp(3));
      tri(cx, cx - dp(3), dp(3));
      tri(cx + dp(4), cx + dp(1), dp(3));
      break;
    case Glyph::Stop: fill(dc, {cx - dp(3), cy - dp(3), cx + dp(4), cy + dp(4)}, c); break;
    case Glyph::Next: tri(cx - dp(3), cx + dp(1), dp(3)); bar(cx + dp(2), dp(3)); break;
    case Glyph::Previous: bar(cx - dp(3), dp(3)); tri(cx + dp(3), cx - dp(1), dp(3)); break;
    case Glyph::Search:
    case Glyph::Searching: {
      // Search and Searching share this lens; only the button colours tell them apart. The empty
      // brush keeps the ground visible inside the ring.
      HPEN pen = CreatePen(PS_SOLID, dp(2), c);
      HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Ellipse(dc, cx - dp(5), cy - dp(5), cx + dp(2), cy + dp(2));
      // A pen must be out of the DC before it is deleted.
      SelectObject(dc, ob);
      SelectObject(dc, op);
      DeleteObject(pen);
      line(dc, cx + dp(1), cy + dp(1), cx + dp(5), cy + dp(5), c, dp(2));
      break;
    }
    case Glyph::Menu: {
      POINT p[3] = {{cx - dp(2), cy - dp(1)}, {cx + dp(3), cy - dp(1)}, {cx, cy + dp(2)}};
      polygon(dc, p, 3, c);
      break;
    }
    case Glyph::Close:
      // Copies of the cross one pixel apart give its strokes their thickness.
      for (int dx = 0; dx < dp(2); ++dx) {
        line(dc, cx - dp(2) + dx, cy - dp(2), cx + dp(3) + dx, cy + dp(3), c);
        line(dc, cx + dp(2) + dx, cy - dp(2), cx - dp(3) + dx, cy + dp(3), c);
      }
      break;
    case Glyph::Minimize: fill(dc, {cx - dp(2), cy + dp(1), cx + dp(3), cy + dp(3)}, c); break;
    case Glyph::ShowHide:
      fill(dc, {cx - dp(2), cy - dp(2), cx + dp(3), cy}, c);
      fill(dc, {cx - dp(2), cy, cx - dp(1), cy + dp(3)}, c);
      fill(dc, {cx + dp(2), cy, cx + dp(3), cy + dp(3)}, c);
      fill(dc, {cx - dp(2), cy + dp(2), cx + dp(3), cy + dp(3)}, c);
      break;
    case Glyph::Collapse: {
      POINT p[3] = {{cx - dp(3), cy + dp(2)}, {cx + dp(3), cy + dp(2)}, {cx, cy - dp(2)}};
      polygon(dc, p, 3, c);
      break;
    }
    case Glyph::Expand: {
      POINT p[3] = {{cx - dp(3), cy - dp(2)}, {cx + dp(3), cy - dp(2)}, {cx, cy + dp(2)}};
      polygon(dc, p, 3, c);
      break;
    }
  }
}

// A rounded metal button; pressed it darkens and its glyph sinks a pixel.
// `inset` leaves a margin of the ground around the face, for buttons that
// sit close together.
Face button(const Picture& back, Bounds at, Glyph g, COLORREF top, COLORREF bottom,
            COLORREF ink, int radius, int inset = 0) {
  Face f;
  f.normal = onPanel(back, at, [&](HDC dc, RECT r) {
    // The parameter inset hides the function of that name, so the margin is taken off by hand. For
    // a picture 16 by 13 with no margin the face is 0, 0, 15, 12.
    RECT face{inset, inset, r.right - 1 - inset, r.bottom - 1 - inset};
    roundGradient(dc, face, radius, top, bottom, RGB(70, 84, 108));
    int shine = face.top + dp(1);
    line(dc, face.left + dp(2), shine, face.right - dp(2), shine, mix(top, kLight, 0.7), dp(1));
    glyph(dc, g, face, ink);
  });
  f.pressed = onPanel(back, at, [&](HDC dc, RECT r) {
    RECT face{inset, inset, r.right - 1 - inset, r.bottom - 1 - inset};
    // The darker colour now lies at the top and the shine line is left out, so the face looks
    // pushed in.
    roundGradient(dc, face, radius, mix(bottom, kShadow, 0.35), mix(top, bottom, 0.4),
                  RGB(50, 62, 84));
    int sink = dp(1);
    glyph(dc, g, {face.left + sink, face.top + sink, face.right + sink, face.bottom + sink},
          mix(ink, RGB(0, 0, 0), 0.3));
  });
  return f;
}

Picture stripPicture(int w, int h) {
  return Picture::drawn(w, h, [&](HDC dc) {
    verticalGradient(dc, {0, 0, w, h}, RGB(78, 116, 172), RGB(30, 54, 98));
    verticalGradient(dc, {0, 0, w, h / 2}, RGB(120, 156, 206), RGB(78, 116, 172));
    line(dc, 0, 0, w, 0, RGB(170, 196, 232));
    line(dc, 0, h - 1, w, h - 1, RGB(14, 26, 50));
  });
}

Picture knobPicture() {
  RECT r = px(layout::kKnob);
  int w = r.right - r.left, h = r.bottom - r.top;
  return Picture::drawn(w, h, [&](HDC dc) {
    // The knob travels along the bar, so no fixed piece of the panel fits behind it; this flat
    // colour shows at its rounded corners.
    fill(dc, {0, 0, w, h}, RGB(200, 208, 220));
    roundGradient(dc, {0, 0, w - 1, h - 1}, dp(8), RGB(255, 214, 140), RGB(226, 108, 12),
                  RGB(132, 62, 0));
    line(dc, dp(3), dp(2), w - dp(4), dp(2), RGB(255, 240, 210), dp(1));
    // Three grip lines: a width of 20 pixels gives x = 7, 10 and 13.
    for (int x = w / 2 - dp(3); x <= w / 2 + dp(3); x += dp(3))
      line(dc, x, dp(4), x, h - dp(4), RGB(150, 70, 0), dp(1));
  });
}

// The emblem of the tool set: an amber disc with a white play triangle.
void emblem(HDC dc, RECT r) {
  int w = r.right - r.left;
  ellipse(dc, r, RGB(214, 96, 24), RGB(120, 40, 10));
  // A lighter rim inside the edge gives the disc some depth.
  int rim = w > 24 ? 2 : 1;
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HPEN pen = CreatePen(PS_SOLID, rim, RGB(246, 160, 80));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Ellipse(dc, r.left + rim + 1, r.top + rim + 1, r.right - rim - 1, r.bottom - rim - 1);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  // Sizes follow the width, so r should be square. For 32 pixels s is 8 and the triangle runs from
  // x = 11 to 24 and y = 8 to 24.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, s = w / 4;
  POINT p[3] = {{cx - s / 2 - 1, cy - s}, {cx + s, cy}, {cx - s / 2 - 1, cy + s}};
  polygon(dc, p, 3, RGB(255, 252, 244));
}

Picture aboutPicture() {
  int w = toPixels(kAboutWidth), h = toPixels(kAboutHeight);
  return Picture::drawn(w, h, [&](HDC dc) {
    verticalGradient(dc, {0, 0, w, h}, RGB(34, 66, 120), RGB(6, 12, 30));
    bevel(dc, {0, 0, w, h}, RGB(120, 150, 200), RGB(0, 0, 0));
    emblem(dc, {dp(24), dp(28), dp(24 + 64), dp(28 + 64)});
    SetBkMode(dc, TRANSPARENT);
    HFONT big = CreateFontW(-dp(34), 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                            ANTIALIASED_QUALITY, 0, L"Times New Roman");
    HGDIOBJ old = SelectObject(dc, big);
    SetTextColor(dc, RGB(10, 20, 40));
    // A dark copy two pixels down and right serves as shadow and must come first. The count 10 is
    // the length of the text and has to change with it.
    TextOutW(dc, dp(106), dp(40), L"Marlowvane", 10);
    SetTextColor(dc, RGB(238, 244, 255));
    TextOutW(dc, dp(104), dp(38), L"Marlowvane", 10);
    HFONT small = CreateFontW(-dp(12), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              0, 0, ANTIALIASED_QUALITY, 0, L"SimSun");
    // The font replaced here is big, not the original, so the result is dropped and old still
    // holds the one to put back before both are deleted.
    SelectObject(dc, small);
    SetTextColor(dc, RGB(176, 196, 226));
    const wchar_t* line1 = L"Flash 动画播放与制作工具";
    TextOutW(dc, dp(106), dp(82), line1, static_cast<int>(wcslen(line1)));
    SelectObject(dc, old);
    DeleteObject(big);
    DeleteObject(small);
    line(dc, dp(24), dp(112), w - dp(24), dp(112), RGB(255, 200, 90), dp(1));
  });
}

HICON makeIcon(int size) {
  BITMAPV5HEADER bi{};
  bi.bV5Size = sizeof bi;
  bi.bV5Width = size;
  bi.bV5Height = -size;
  bi.bV5Planes = 1;
  bi.bV5BitCount = 32;
  bi.bV5Compression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, color);
  // Black stands for transparent in the loop below, so the emblem must not use pure black.
  fill(dc, {0, 0, size, size}, RGB(0, 0, 0));
  emblem(dc, {0, 0, size, size});
  // GDI may queue drawing; the flush finishes it before the pixels are read directly.
  GdiFlush();
  // GDI leaves alpha at 0: everything drawn (not black) becomes opaque.
  auto* p = static_cast<DWORD*>(bits);
  for (int i = 0; i < size * size; ++i)
    if (p[i] & 0xFFFFFF) p[i] |= 0xFF000000u;
  SelectObject(dc, old);
  DeleteDC(dc);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  ICONINFO ii{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&ii);
  // CreateIconIndirect copies both bitmaps, so they are deleted here and the caller owns only the
  // icon.
  DeleteObject(mask);
  DeleteObject(color);
  return icon;
}

}  // namespace

Skin::Skin() {
  int w = toPixels(layout::kPanelWidth), h = toPixels(layout::kPanelHeight);
  // The qualified name is needed because the member panel hides the function.
  panel = Picture::drawn(w, h, [&](HDC dc) { marlowvane::panel(dc, w, h); });
  strip = stripPicture(toPixels(layout::kStrip[0].width), toPixels(layout::kStrip[0].height));
  knob = knobPicture();
  const Glyph glyphs[6] = {Glyph::Open, Glyph::Play, Glyph::Rewind,
                           Glyph::Stop, Glyph::Next, Glyph::Previous};
  // Index order is not left to right: Previous, the last, lies at 1560, before Next at 1890.
  for (int i = 0; i < 6; ++i)
    transport[i] = button(panel, {layout::kButtonLeft[i], layout::kButtonTop, layout::kButtonWidth,
                                  layout::kButtonHeight},
                          glyphs[i], RGB(253, 254, 255), RGB(188, 198, 214), kGlyph, 6);
  const Glyph sys[4] = {Glyph::Menu, Glyph::Close, Glyph::Minimize, Glyph::ShowHide};
  for (int i = 0; i < 4; ++i) {
    // The order matches the cases of ControlForm::systemButton, where 1 quits. The margin of 1
    // keeps apart buttons that touch, such as those at 4320 and 4500, each 180 wide.
    bool close = i == 1;
    system[i] = button(panel, layout::kSystemButton[i], sys[i],
                       close ? RGB(250, 150, 130) : RGB(240, 246, 255),
                       close ? RGB(180, 40, 30) : RGB(150, 176, 216),
                       close ? RGB(255, 255, 255) : kGlyph, 12, 1);
  }
  Bounds strip0{layout::kCollapseLeft, layout::kStrip[0].top + layout::kCollapseDy,
                layout::kCollapseSize, layout::kCollapseSize};
  // The collapse buttons sit on a strip: cut them from a strip-coloured ground.
  Picture ground = Picture::drawn(w, h, [&](HDC dc) {
    RECT r = px(strip0);
    // Steps back from the button's top to the strip's: 156 - 2 = 154 pixels at 96 DPI.
    int stripTop = r.top - toPixels(layout::kCollapseDy);
    strip.draw(dc, {0, stripTop, w, stripTop + toPixels(layout::kStrip[0].height)}, true);
  });
  // Index 0 is for a hidden pane and 1 for a shown one, as ControlForm::collapse picks them. Both
  // strips use these pictures, since the button lies at the same offset on each.
  collapse[0] = button(ground, strip0, Glyph::Expand, RGB(230, 238, 250), RGB(150, 170, 204),
                       kGlyph, 12);
  collapse[1] = button(ground, strip0, Glyph::Collapse, RGB(230, 238, 250), RGB(150, 170, 204),
                       kGlyph, 12);
  Picture white = Picture::drawn(w, h, [&](HDC dc) { fill(dc, {0, 0, w, h}, RGB(255, 255, 255)); });
  Bounds searchAt{0, 0, 240, 240};
  search[0] = button(white, searchAt, Glyph::Search, RGB(253, 254, 255), RGB(188, 198, 214),
                     kGlyph, 6);
  search[1] = button(white, searchAt, Glyph::Searching, RGB(255, 226, 170), RGB(232, 128, 40),
                     RGB(120, 40, 0), 6);
  RECT about = px(layout::kAboutIcon);
  int side = about.right - about.left;
  aboutIcon = Picture::drawn(side, side, [&](HDC dc) {
    panel.draw(dc, {-about.left, -about.top, 0, 0}, false);
    emblem(dc, {0, 0, side, side});
  });
  aboutBox = aboutPicture();
  icon = makeIcon(32);
}

Skin::~Skin() {
  // Program's destructor removes the tray icon and resets the forms before skin_ goes, so they no
  // longer need this handle.
  if (icon) DestroyIcon(icon);
}

}  // namespace marlowvane
