#pragma once
#include <windows.h>

#include <functional>
#include <string_view>

namespace platform::forms {

// A bitmap owned by the program and shown by forms and images, which only
// point to it: one picture can serve several controls (normal and pressed
// button faces swapped on an image, for instance).
class Picture {
 public:
  Picture() = default;
  explicit Picture(HBITMAP adopt);
  Picture(Picture&& o) noexcept : bitmap_(o.bitmap_) { o.bitmap_ = nullptr; }
  Picture& operator=(Picture&& o) noexcept;
  ~Picture();

  // A .bmp file; an empty picture when the file is missing or not a bitmap.
  static Picture fromFile(std::string_view path);
  // A w x h pixel picture drawn by `draw` on a memory device context.
  static Picture drawn(int w, int h, const std::function<void(HDC)>& draw);

  explicit operator bool() const { return bitmap_ != nullptr; }
  HBITMAP handle() const { return bitmap_; }
  SIZE size() const;  // pixels
  void draw(HDC dc, const RECT& dest, bool stretch) const;

 private:
  HBITMAP bitmap_ = nullptr;
};

}  // namespace platform::forms
