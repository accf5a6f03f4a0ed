// _focusrect: whether focus shows as a yellow rectangle. The movie's
// setting lives on the levels; clips have their own from version 6.
#include <cmath>

#include "engine/player/script_stage.h"
#include "engine/player/bounds.h"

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

bool ScriptStage::focusBox(Bounds& box) {
  Clip* c = find(focus_);
  if (!c) return false;
  // A clip's own setting, where it has one, wins over the movie's.
  auto own = clipFocusRects_.find(c->id());
  if (!(own != clipFocusRects_.end() && c->parent() ? own->second : focusRect_)) return false;
  box = contentBounds(*c, movie_).transformed(engine::worldMatrix(*c));
  return !box.empty;
}

}  // namespace engine
