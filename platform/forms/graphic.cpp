/*
 * Keeps a windowless rectangle registered with its container from construction to destruction, and
 * repaints it and updates its tooltip area as it changes.
 */
#include "platform/forms/graphic.h"

#include "platform/forms/container.h"
#include "platform/forms/tooltip.h"

namespace platform::forms {

Graphic::Graphic(Container& parent, Bounds at, bool visible, std::string_view tooltip)
    : parent_(parent), at_(at), visible_(visible), tooltip_(tooltip) {
  parent_.add(this);
  syncTool();
  invalidate();
}

Graphic::~Graphic() {
  RECT none{};
  // The tool is keyed by this object's address, so it must be gone before the object is.
  setTool(parent_.tooltips(false), parent_.handle(), reinterpret_cast<UINT_PTR>(this), &none, "");
  invalidate();
  parent_.remove(this);
}

RECT Graphic::pixelRect() const {
  int l = toPixels(at_.left), t = toPixels(at_.top);
  // Width and height are converted by themselves, so the pixel size doesn't vary with the
  // position.
  return {l, t, l + toPixels(at_.width), t + toPixels(at_.height)};
}

void Graphic::move(Bounds b) {
  // The old area needs repainting as well as the new one, hence the calls on both sides of the
  // assignment.
  invalidate();
  at_ = b;
  invalidate();
  syncTool();
}

void Graphic::setVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  invalidate();
  syncTool();
}

void Graphic::setTooltip(std::string_view text) {
  tooltip_ = text;
  syncTool();
}

void Graphic::invalidate() { parent_.invalidate(at_); }

// A hidden control keeps no tool, so its tip cannot show over what lies there.
void Graphic::syncTool() {
  HWND tips = parent_.tooltips(!tooltip_.empty());
  if (!tips) return;
  RECT r = pixelRect();
  setTool(tips, parent_.handle(), reinterpret_cast<UINT_PTR>(this), &r,
          visible_ ? std::string_view(tooltip_) : std::string_view());
}

}  // namespace platform::forms
