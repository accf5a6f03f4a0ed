/*
 * Owns a GDI bitmap and the memory DC it stays selected in, and exposes the bitmap's bits as the
 * engine's surface. A successful resize comes before fill or blit; a failed one leaves the surface
 * empty.
 */
#include "platform/flash/dib_surface.h"

namespace platform {

DibSurface::~DibSurface() { release(); }

void DibSurface::release() {
  if (dc_) {
    // A bitmap can't be deleted while a DC holds it, so the DC gets its first bitmap back.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  surface_ = {};
}

bool DibSurface::resize(int w, int h) {
  if (w == surface_.width && h == surface_.height && bitmap_) return true;
  release();
  if (w <= 0 || h <= 0) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down, as the engine's surface is
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_) return false;
  dc_ = CreateCompatibleDC(nullptr);
  previous_ = SelectObject(dc_, bitmap_);
  // Rows of 32-bit pixels need no padding, so each starts w pixels after the last.
  surface_ = {static_cast<std::uint32_t*>(bits), w, h, w};
  return true;
}

void DibSurface::fill(COLORREF c) {
  // COLORREF keeps red in its lowest byte, the surface in bits 16 to 23: RGB(200, 40, 10) becomes
  // 0xFFC8280A.
  std::uint32_t px = 0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
  std::size_t n = static_cast<std::size_t>(surface_.width) * static_cast<std::size_t>(surface_.height);
  for (std::size_t i = 0; i < n; ++i) surface_.pixels[i] = px;
}

void DibSurface::blit(HDC target, const RECT& a) const {
  if (!dc_) return;
  GdiFlush();
  BitBlt(target, a.left, a.top, a.right - a.left, a.bottom - a.top, dc_, a.left, a.top, SRCCOPY);
}

}  // namespace platform
