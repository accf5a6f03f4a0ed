#pragma once
#include <windows.h>

// Small GDI drawing helpers for the skin, in pixels.
namespace marlowvane::paint {

// Mixes two colours: t = 0 gives a, 1 gives b.
COLORREF mix(COLORREF a, COLORREF b, double t);
void fill(HDC dc, RECT r, COLORREF c);
// A top-to-bottom gradient over r.
void verticalGradient(HDC dc, RECT r, COLORREF top, COLORREF bottom);
// A top-to-bottom gradient clipped to a rounded rectangle, with an outline.
void roundGradient(HDC dc, RECT r, int radius, COLORREF top, COLORREF bottom, COLORREF outline);
void line(HDC dc, int x1, int y1, int x2, int y2, COLORREF c, int width = 1);
// A sunken (inset) or raised bevel of one pixel around r.
void bevel(HDC dc, RECT r, COLORREF topLeft, COLORREF bottomRight);
// A closed polygon filled with one colour.
void polygon(HDC dc, const POINT* points, int count, COLORREF c);
void ellipse(HDC dc, RECT r, COLORREF fillColor, COLORREF outline);

}  // namespace marlowvane::paint
