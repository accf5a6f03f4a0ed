#pragma once
#include <cstdint>

#include "engine/geom/geometry.h"
#include "engine/player/clip.h"

namespace engine {

class ScriptStage;

// What the mouse is over: a button of a clip's display list, or a clip that
// handles mouse events itself.
struct PointerTarget {
  ClipId clip = 0;          // the button's parent, or the clip itself
  std::int32_t depth = 0;   // the button's depth
  bool button = false;
  bool operator==(const PointerTarget& o) const { return clip == o.clip && depth == o.depth && button == o.button; }
  bool empty() const { return clip == 0; }
};

// Finds what the mouse is over and turns presses, releases and moves into
// button states and button and clip events.
class Pointer {
 public:
  // Positions are in stage twips.
  void move(Clip& root, const swf::Movie& movie, ScriptStage& stage, Point at, std::uint32_t tick);
  void press(Clip& root, const swf::Movie& movie, ScriptStage& stage, std::uint32_t tick);
  void release(Clip& root, const swf::Movie& movie, ScriptStage& stage, std::uint32_t tick);
  void leave(Clip& root, const swf::Movie& movie, ScriptStage& stage, std::uint32_t tick);
  // The press ended elsewhere (another window took the mouse): what was
  // pressed hears of a release outside.
  void cancel(ScriptStage& stage, std::uint32_t tick);
  void reset() { *this = Pointer{}; }

  bool overTarget() const { return !over_.empty(); }
  Point position() const { return at_; }

 private:
  PointerTarget hit(Clip& root, const swf::Movie& movie, ScriptStage& stage) const;
  // The transition `condition` on `t`, and the state it leaves a button in.
  void transition(ScriptStage& stage, const PointerTarget& t, std::uint16_t condition, std::uint8_t state,
                  std::uint32_t tick);

  Point at_;
  bool inside_ = false;
  bool down_ = false;
  PointerTarget over_, pressed_;
};

}  // namespace engine
