#pragma once
#include <string>
#include <string_view>

#include "platform/forms/graphic.h"

namespace platform::forms {

struct LabelArgs {
  Bounds at{};
  std::string_view caption{};
  Font font{};
  Color foreColor = kDefaultColor;  // black
  Color backColor = kDefaultColor;  // the container's
  bool transparent = false;
  bool autoSize = false;  // width and height follow the caption
  bool border = false;
  Align align = Align::Left;
  bool visible = true;
  std::string_view tooltip{};
};

// Text drawn by its container; wraps at word boundaries inside its box.
class Label : public Graphic {
 public:
  Label(Container& parent, const LabelArgs& a);

  const std::string& caption() const { return caption_; }
  void setCaption(std::string_view s);
  void setFont(const Font& f);
  Color foreColor() const { return fore_; }
  void setForeColor(Color c);
  Color backColor() const { return back_; }
  void setBackColor(Color c);
  // The control that Alt and the caption's mnemonic give the focus to.
  Window* focusTarget = nullptr;

  void paint(HDC dc, const RECT& px) override;
  Window* mnemonicTarget(wchar_t ch) const override;

 private:
  void fit();

  std::string caption_;
  std::string face_;
  Font font_;
  Color fore_, back_;
  bool transparent_, autoSize_, border_;
  Align align_;
};

}  // namespace platform::forms
