/*
 * Finds the button or mouse-handling clip under the pointer and turns changes in that answer into
 * button states, sounds and script events. Each entry point compares the target found now with the
 * stored over_ and pressed_, then reports the difference through transition(). Targets are held as
 * ids and depths rather than pointers, because the scripts that run between two events can remove
 * the clip. From a press to its release only the pressed target is told of anything, and release()
 * then tells whatever lies under the pointer that the mouse has arrived.
 */
#include "engine/player/pointer.h"

#include "engine/player/bounds.h"
#include "engine/player/hit_test.h"
#include "engine/player/movie_sounds.h"
#include "engine/player/script_stage.h"
#include "engine/swf/clip_actions.h"

namespace engine {
namespace {

namespace cond = swf::button_condition;
namespace state = swf::button_state;

// Whether a script's mask on the clip has nothing at `world` (in the
// stage's twips).
bool outsideScriptMask(Clip& clip, const swf::Movie& movie, Point world) {
  // Clips without a script mask are never outside one. Otherwise the stage point is taken into the
  // mask's own space, since the mask can sit anywhere in the tree.
  Clip* mask = clip.maskedBy();
  return mask && !clipHit(*mask, movie, worldMatrix(*mask).inverse().apply(world), 0, true);
}

// `world`: the point in the stage's twips; `p`: in `clip`'s.
PointerTarget hitIn(Clip& clip, const swf::Movie& movie, ScriptStage& stage, Point world, Point p, int nesting) {
  // Past the nesting limit nothing is hit, which bounds the recursion.
  if (nesting > ClipContext::kMaxNesting) return {};
  auto& objects = clip.mutableObjects();
  // Runs from the end of the list, so where two objects overlap the later one is asked first.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    DisplayObject& o = *it;
    // A non-zero clipDepth marks a timeline mask, which cuts other objects and is no target
    // itself.
    if (!o.visible || o.clipDepth) continue;
    if (maskedOut(clip, o, movie, p, nesting) || (o.sprite && outsideScriptMask(*o.sprite, movie, world))) continue;
    if (o.definition && o.definition->kind == swf::CharacterKind::Button) {
      // A button has no clip id of its own here, so its parent's id and its depth name it.
      if (buttonHit(o, movie, p)) return {clip.id(), o.depth, true};
      continue;
    }
    if (!o.sprite) continue;
    Point local = o.matrix.inverse().apply(p);
    // A clip with mouse handlers takes the mouse as a whole: its children are not searched, so a
    // button inside it is not found. When its shape is missed, the search goes on behind it.
    if (stage.handlesMouse(*o.sprite)) {
      if (clipHit(*o.sprite, movie, local, nesting + 1, true)) return {o.sprite->id(), 0, false};
      continue;
    }
    PointerTarget inner = hitIn(*o.sprite, movie, stage, world, local, nesting + 1);
    if (!inner.empty()) return inner;
  }
  return {};
}

// The four transitions a button has sounds for, in DefineButtonSound's order.
void buttonSound(ScriptStage& stage, Clip& parent, std::int32_t depth, std::uint16_t condition) {
  // Other transitions, such as OutDownToIdle, give -1 and make no sound.
  int transition = condition == cond::OverUpToIdle       ? 0
                   : condition == cond::IdleToOverUp     ? 1
                   : condition == cond::OverUpToOverDown ? 2
                   : condition == cond::OverDownToOverUp ? 3
                                                         : -1;
  const DisplayObject* o = parent.at(depth);
  if (transition >= 0 && o && stage.sounds()) stage.sounds()->buttonSound(o->character, transition);
}

}  // namespace

PointerTarget Pointer::hit(Clip& root, const swf::Movie& movie, ScriptStage& stage) const {
  if (!inside_) return {};
  // The stored position is used as a point in the root's space, and the root's matrix gives the
  // stage point that script masks are tested with.
  return hitIn(root, movie, stage, worldMatrix(root).apply(at_), at_, 0);
}

void Pointer::transition(ScriptStage& stage, const PointerTarget& t, std::uint16_t condition, std::uint8_t shown,
                         std::uint32_t tick) {
  // A script run since the target was found may have removed the clip, so a failed lookup ends the
  // matter.
  Clip* c = stage.clipById(t.clip);
  if (!c) return;
  if (t.button) {
    // The state is set before the event runs, so the event's scripts meet the button as it now is.
    c->setButtonState(t.depth, shown, tick);
    buttonSound(stage, *c, t.depth, condition);
    stage.buttonEvent(*c, t.depth, condition);
    return;
  }
  const char* method = nullptr;
  switch (condition) {
    case cond::IdleToOverUp: method = "onRollOver"; break;
    case cond::OverUpToIdle: method = "onRollOut"; break;
    case cond::OverUpToOverDown: method = "onPress"; break;
    case cond::OverDownToOverUp: method = "onRelease"; break;
    case cond::OutDownToIdle: method = "onReleaseOutside"; break;
    case cond::OverDownToOutDown: method = "onDragOut"; break;
    case cond::OutDownToOverDown: method = "onDragOver"; break;
    default: return;
  }
  stage.clipHandler(*c, method);
}

void Pointer::move(Clip& root, const swf::Movie& movie, ScriptStage& stage, Point at, std::uint32_t tick) {
  at_ = at;
  inside_ = true;
  // Comes before the hit test because it moves a dragged clip, which can change what lies under
  // the pointer.
  stage.mouseAt(at);
  PointerTarget now = hit(root, movie, stage);
  stage.mouseEvent(swf::clip_event::MouseMove, "onMouseMove");
  if (now == over_) return;
  if (down_) {
    // While pressed only the pressed target reacts, as it is dragged off and back.
    if (!pressed_.empty()) {
      // With A pressed, leaving A gives OverDownToOutDown and returning to it gives
      // OutDownToOverDown. Going from B to C meanwhile matches neither test.
      if (over_ == pressed_) transition(stage, pressed_, cond::OverDownToOutDown, state::Over, tick);
      else if (now == pressed_) transition(stage, pressed_, cond::OutDownToOverDown, state::Down, tick);
    }
    over_ = now;
    return;
  }
  if (!over_.empty()) transition(stage, over_, cond::OverUpToIdle, state::Up, tick);
  over_ = now;
  if (!over_.empty()) transition(stage, over_, cond::IdleToOverUp, state::Over, tick);
}

void Pointer::press(Clip& root, const swf::Movie& movie, ScriptStage& stage, std::uint32_t tick) {
  // Tested afresh, as the movie may have moved under a mouse that stayed still.
  over_ = hit(root, movie, stage);
  down_ = true;
  pressed_ = over_;
  stage.mouseEvent(swf::clip_event::MouseDown, "onMouseDown");
  if (!pressed_.empty()) transition(stage, pressed_, cond::OverUpToOverDown, state::Down, tick);
}

void Pointer::release(Clip& root, const swf::Movie& movie, ScriptStage& stage, std::uint32_t tick) {
  // A release with no press on record, as after cancel(), does nothing.
  if (!down_) return;
  down_ = false;
  PointerTarget was = pressed_;
  pressed_ = {};
  stage.mouseEvent(swf::clip_event::MouseUp, "onMouseUp");
  if (!was.empty()) {
    if (over_ == was)
      transition(stage, was, cond::OverDownToOverUp, state::Over, tick);
    else
      transition(stage, was, cond::OutDownToIdle, state::Up, tick);
  }
  // What the mouse was dragged onto now sees it arrive.
  over_ = hit(root, movie, stage);
  // A target released on itself already counts as rolled over, so it is not told again.
  if (!over_.empty() && !(over_ == was)) transition(stage, over_, cond::IdleToOverUp, state::Over, tick);
}

void Pointer::cancel(ScriptStage& stage, std::uint32_t tick) {
  if (!down_) return;
  down_ = false;
  PointerTarget was = pressed_;
  pressed_ = {};
  over_ = {};
  if (!was.empty()) transition(stage, was, cond::OutDownToIdle, state::Up, tick);
}

void Pointer::leave(Clip& root, const swf::Movie& movie, ScriptStage& stage, std::uint32_t tick) {
  (void)root;
  (void)movie;
  // While the button is held the pressed target is told nothing here. Because over_ is cleared, a
  // later release reaches it as a release outside.
  if (!over_.empty() && !down_) transition(stage, over_, cond::OverUpToIdle, state::Up, tick);
  over_ = {};
  inside_ = false;
}

}  // namespace engine
