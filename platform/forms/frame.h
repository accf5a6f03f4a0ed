#pragma once
#include <string>
#include <string_view>

#include "platform/forms/container.h"

namespace platform::forms {

struct FrameArgs {
  Bounds at{};
  std::string_view caption{};
  bool border = true;  // an etched box with the caption in its top edge
  Color backColor = kDefaultColor;
  Font font{};
  bool visible = true;
};

// A container inside a form: its controls move and hide with it, and its
// option buttons form a group of their own.
class Frame : public Container {
 public:
  Frame(Container& parent, const FrameArgs& a);
  ~Frame() override;

  const std::string& caption() const { return caption_; }
  void setCaption(std::string_view s);

 protected:
  LRESULT handleMessage(UINT m, WPARAM wp, LPARAM lp) override;

 private:
  std::string caption_;
  bool border_;
  std::string face_;
  Font font_;
};

}  // namespace platform::forms
