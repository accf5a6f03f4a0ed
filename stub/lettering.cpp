/*
 * Builds shaded lettering out of overlapping labels. For each counter value buildLayer creates one
 * label, shifted and coloured by that value, and hands its ownership to the caller's list.
 */
#include "stub/lettering.h"

#include <cmath>

#include "platform/forms/message_loop.h"

namespace birchlantern {

namespace forms = platform::forms;

int colorComponent(double value) {
  // 242.5 becomes 242 and 243.5 becomes 244.
  double r = std::nearbyint(value);  // the default rounding mode: halves to even
  if (r > 255) return 255;
  if (r < 0) return 0;
  return static_cast<int>(r);
}

void buildLayer(forms::Container& form, int formWidth, const LetteringLayer& layer,
                std::vector<std::unique_ptr<forms::Label>>& labels) {
  for (int i = layer.first; i <= layer.last; i += layer.step) {
    forms::LabelArgs a;
    a.caption = layer.text;
    a.font = {"", layer.points, true};
    a.foreColor = layer.color(i);
    a.transparent = true;
    a.autoSize = true;
    // With left 1700, top 100 and shift 7, label 30 lands at 1910, 310.
    a.at = {layer.left + i * layer.shift, layer.top + i * layer.shift, 0, 0};
    auto label = std::make_unique<forms::Label>(form, a);
    // Its width is known only once it has its text.
    if (layer.centred) label->setLeft((formWidth - label->width()) / 2 + i * layer.shift);
    labels.push_back(std::move(label));
    // Handlers run here can re-enter the caller, so the label is already in the list.
    forms::doEvents();
  }
}

}  // namespace birchlantern
