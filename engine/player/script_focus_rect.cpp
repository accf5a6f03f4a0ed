// _focusrect: whether focus shows as a yellow rectangle. The movie's
// setting lives on the levels; clips have their own from version 6.
#include <cmath>

#include "engine/player/script_stage.h"

namespace engine {

using script::Value;

script::Value ScriptStage::focusRect(Clip& clip) {
  bool old = movie_.header.version < 6;
  if (!clip.parent()) return old ? Value(focusRect_ ? 1.0 : 0.0) : Value(focusRect_);
  if (old) return Value();
  auto it = clipFocusRects_.find(clip.id());
  return it == clipFocusRects_.end() ? Value::null() : Value(it->second);
}

void ScriptStage::setFocusRect(Clip& clip, const script::Value& value) {
  if (value.isNullish() || !vm_) return;
  if (!clip.parent()) {
    double n = vm_->toNumber(value);
    if (!std::isnan(n)) focusRect_ = n != 0;
  } else if (movie_.header.version >= 6) {
    clipFocusRects_[clip.id()] = vm_->toBoolean(value);
  }
}

}  // namespace engine
