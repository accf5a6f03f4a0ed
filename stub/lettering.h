#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/label.h"

namespace birchlantern {

// One layer of the about box's lettering: labels with the same text, each a
// few twips further right and down and a shade different, so that the last
// one forms the face and the earlier ones its shaded trail.
struct LetteringLayer {
  int first, last, step;  // the counter i
  std::string text;
  int points;
  int left, top, shift;  // label i at left + i * shift, top + i * shift
  bool centred;          // left is then (form width - label width) / 2 + i * shift
  std::function<platform::forms::Color(int i)> color;
};

// A colour component computed as a real number: rounded to the nearest
// integer (halves to the even neighbour), above 255 counts as 255.
int colorComponent(double value);

// Adds the layer's labels to the form, one at a time, letting pending window
// messages run after each.
void buildLayer(platform::forms::Container& form, int formWidth, const LetteringLayer& layer,
                std::vector<std::unique_ptr<platform::forms::Label>>& labels);

}  // namespace birchlantern
