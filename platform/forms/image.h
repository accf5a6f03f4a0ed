#pragma once
#include "platform/forms/graphic.h"

namespace platform::forms {

class Picture;

struct ImageArgs {
  Bounds at{};
  const Picture* picture = nullptr;  // the caller keeps it alive
  bool stretch = false;              // else the image takes the picture's size
  bool visible = true;
  std::string_view tooltip{};
};

class Image : public Graphic {
 public:
  Image(Container& parent, const ImageArgs& a);

  const Picture* picture() const { return picture_; }
  void setPicture(const Picture* p);
  void paint(HDC dc, const RECT& px) override;

 private:
  const Picture* picture_;
  bool stretch_;
};

}  // namespace platform::forms
