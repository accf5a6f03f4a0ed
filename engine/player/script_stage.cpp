/*
 * Gives scripts their view of the running movie and decides when they run. Scripts know clips by
 * id, and find() turns an id back into a clip or null, so a call on a clip that has gone does
 * nothing or returns a neutral value. Timeline actions, clip events and handler methods are pushed
 * onto init_ or queue_, and runQueue() drains them one at a time. frame() drives one tick:
 * finished loads, then events and steps of the clips, the queue, intervals and unloads. Mouse and
 * key input uses the same queue. Once a script is aborted scriptsStopped_ stays set, and the
 * timelines go on without scripts.
 */
#include "engine/player/script_stage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>

#include "engine/player/bounds.h"
#include "engine/player/hit_test.h"
#include "engine/render/pixel_store.h"
#include "engine/swf/clip_actions.h"
#include "engine/swf/folded.h"
#include "engine/swf/tags.h"

namespace engine {
namespace {

// The deepest depth a script may use, as Flash Player allows.
constexpr std::int64_t kMaxScriptDepth = 2'130'690'044;

using script::ClipProperty;
using script::Value;


using swf::equalsFolded;
using swf::startsWithFolded;

// "_level3": where loadMovieNum sends a movie, never a browser window.
bool namesLevel(std::string_view target) {
  // A bare "_level" names no level, and neither does "_level3x": digits alone may follow the six
  // characters.
  if (!startsWithFolded(target, "_level") || target.size() == 6) return false;
  for (char c : target.substr(6))
    if (c < '0' || c > '9') return false;
  return true;
}

// Scale and rotation as Flash reports them from a matrix.
double xScaleOf(const Matrix& m) { return std::sqrt(double(m.a) * m.a + double(m.b) * m.b) * 100; }
// The length of the matrix's second axis, so it is never negative: a mirrored object reads as a
// positive scale here.
double yScaleOf(const Matrix& m) { return std::sqrt(double(m.c) * m.c + double(m.d) * m.d) * 100; }
// Taken from the first axis alone: a = 0 and b = 1 give 90 degrees.
double rotationOf(const Matrix& m) { return std::atan2(double(m.b), double(m.a)) * 180 / std::numbers::pi; }

// Colour multipliers are kept as 8.8 fixed point, as the file stores them;
// a script's percent is cut to that.
float multiplier(double percent) {
  // For 33 percent, 33 * 256 / 100 is 84.48, cut to 84, which is 0.328125 as a multiplier. A
  // script reading it back gets 32.8125. The clamp keeps the value within a signed 16-bit number.
  double fixed = std::trunc(percent * 256 / 100);
  return static_cast<float>(std::clamp(fixed, -32768.0, 32767.0) / 256);
}
// Cut toward zero and held to the signed 16-bit range: -3.7 becomes -3.
float offset(double v) { return static_cast<float>(std::clamp(std::trunc(v), -32768.0, 32767.0)); }

// Rebuilds the four scale and rotation entries from the script's numbers and leaves the position
// alone. At 200 percent both ways and 90 degrees, b becomes 2, c becomes -2, and a and d about 0.
// The two axes come out at right angles, so a skew the matrix had is lost.
void compose(DisplayObject& o) {
  double r = o.rotation * std::numbers::pi / 180;
  double xs = o.xScale / 100, ys = o.yScale / 100;
  o.matrix.a = static_cast<float>(xs * std::cos(r));
  o.matrix.b = static_cast<float>(xs * std::sin(r));
  o.matrix.c = static_cast<float>(-ys * std::sin(r));
  o.matrix.d = static_cast<float>(ys * std::cos(r));
}

// Reads scale and rotation out of the matrix once, before a script's first change to them. From
// then on the stored numbers lead and the matrix follows, because a matrix cannot give back a
// negative scale, or the rotation of a clip scaled to 0.
void takeScale(DisplayObject& o) {
  if (o.hasScriptScale) return;
  o.xScale = xScaleOf(o.matrix);
  o.yScale = yScaleOf(o.matrix);
  o.rotation = rotationOf(o.matrix);
  o.hasScriptScale = true;
}

}  // namespace

ScriptStage::ScriptStage(const swf::Movie& movie, ClipContext& context, Host* host, const std::uint32_t& tick,
                         const script::Limits& limits)
    : movie_(movie), context_(context), host_(host), tick_(tick) {
  vm_ = std::make_unique<script::Vm>(*this, movie.header.version, limits);
  vm_->seedRandom(0);
}

ScriptStage::~ScriptStage() = default;

// Scripts ask for the same clip over and over (the one they run in, their
// target): the last answer is kept until a clip comes or goes.
Clip* ScriptStage::find(script::ClipId id) const {
  if (id == lastFound_.first) return lastFound_.second;
  auto it = clips_.find(id);
  Clip* c = it == clips_.end() ? nullptr : it->second;
  // A miss is remembered as well, so clips coming and clips going must both clear this. Otherwise
  // a new clip would stay unknown, or a removed one's pointer would still be handed out.
  lastFound_ = {id, c};
  return c;
}

void ScriptStage::clipCreated(Clip& clip) {
  lastFound_ = {};
  clips_[clip.id()] = &clip;
  // A clip without a parent is the root.
  if (clip.parent()) return;
  root_ = &clip;
}

void ScriptStage::clipRemoved(Clip& clip) {
  lastFound_ = {};
  clips_.erase(clip.id());
  loadedBytes_.erase(clip.id());
  // No clip may go on pointing at it as its mask.
  if (clip.maskUsers() > 0)
    for (auto& [id, other] : clips_)
      if (other->maskedBy() == &clip) other->setMaskedBy(nullptr);
  // Keeps the mask's count equal to the clips that point at it. Removing a mask searches the other
  // clips only when that count is above zero.
  if (Clip* m = clip.maskedBy()) m->addMaskUser(-1);
  if (vm_) vm_->releaseClip(clip.id());
  if (&clip == root_) root_ = nullptr;
}

void ScriptStage::placed(Clip& /*parent*/, DisplayObject& object) {
  // Announced before a field is bound, so the clip's events are queued, or already run, by the
  // time the variable is touched.
  if (object.sprite) announce(*object.sprite);
  if (object.sprite && object.editText) {
    // The first field gives TextField.prototype its fields' properties.
    if (vm_) vm_->clipObject(object.sprite->id());
    // Bound as coming from the movie, which lets the field give its text to a variable that does
    // not exist yet.
    if (!object.editText->variable().empty()) bindField(object.sprite->id(), true);
  }
}

// The first run covers what placing the first frame queued, so the root's load event comes after
// those actions. The second run is for the load event itself.
void ScriptStage::afterLoad() {
  runQueue();
  if (root_) queueEvent(*root_, swf::clip_event::Load, "onLoad");
  runQueue();
}

void ScriptStage::announce(Clip& clip) {
  // The order for a new clip is initialize, construct, load. The first two go through init_, which
  // is drained before queue_, unless the construct step runs at once.
  queueEventOn(init_, clip, swf::clip_event::Initialize, nullptr);
  if (runDepth_ > 0 && movie_.header.version >= 6) {
    // Made by a running script: constructed before that script goes on (the
    // construct event came with version 6).
    construct(clip);
  } else {
    // An entry with no actions and no method, only the construct flag, which run() turns into a
    // call of construct().
    init_.push_back({clip.id(), {}, nullptr, false, true});
  }
  // Waits in queue_, so the load event runs when the pending initialisations are done.
  queueEventOn(queue_, clip, swf::clip_event::Load, "onLoad");
}

void ScriptStage::frameActions(Clip& clip, std::span<const std::uint8_t> actions) {
  queue_.push_back({clip.id(), actions, nullptr});
}

void ScriptStage::unloading(Clip& clip) {
  // The parent's id and the depth are noted so that purgeRemoved() can clear the place once the
  // unload events have run. The object has to stay until then, as those events need its clip.
  if (clip.parent()) parked_.emplace_back(clip.parent()->id(), clip.depth());
  queueUnload(clip);
}

// True when the clip's placed actions, its onUnload member or, recursively, a child not yet
// removed would react to an unload. The checks stop at the first one found.
bool ScriptStage::hasUnloadHandler(Clip& clip) {
  if (DisplayObject* h = clip.holder(); h && !h->clipActions.empty()) {
    swf::ClipActionReader reader(h->clipActions, movie_.header.version);
    if (reader.allEvents() & swf::clip_event::Unload) return true;
  }
  if (movie_.header.version >= 6)
    // Any value there holds the clip back, as a handler would.
    if (script::Object* self = vm_->clipObject(clip.id()); self && !vm_->get(Value(self), "onUnload").isUndefined())
      return true;
  for (const DisplayObject& o : clip.objects())
    if (o.sprite && !o.removed && hasUnloadHandler(*o.sprite)) return true;
  return false;
}

// Looks up through the parents, since a clip goes with whichever of its ancestors is removed.
bool ScriptStage::leaving(Clip& clip) {
  for (Clip* c = &clip; c; c = c->parent())
    if (DisplayObject* h = c->holder(); h && h->removed) return true;
  return false;
}

void ScriptStage::queueUnload(Clip& clip) {
  // The last argument marks the entry as meant for a leaving clip, without which run() would skip
  // it. A parent's event comes before its children's, and children already removed are passed
  // over.
  queueEventOn(queue_, clip, swf::clip_event::Unload, "onUnload", true);
  for (const DisplayObject& o : clip.objects())
    if (o.sprite && !o.removed) queueUnload(*o.sprite);
}

void ScriptStage::purgeRemoved() {
  std::vector<std::pair<ClipId, std::int32_t>> parked;
  // Swapped out first, so that anything parked while purging goes onto a fresh list and not the
  // one being walked.
  parked.swap(parked_);
  for (const auto& [parent, depth] : parked)
    if (Clip* p = find(parent)) p->purge(depth);
}

void ScriptStage::initActions(std::uint16_t sprite, std::span<const std::uint8_t> actions) {
  // The insertion fails for a sprite seen before, so its init actions are queued once however
  // often the timeline passes them.
  if (!initDone_.insert(sprite).second) return;
  init_.push_back({root_ ? root_->id() : 0, actions, nullptr});
}

// Whether a script has put an object under this name on MovieClip.prototype, which would serve
// clips that have no script object yet.
bool ScriptStage::classHandles(const char* method) {
  Value movieClip = vm_->get(Value(vm_->global()), "MovieClip");
  Value proto = movieClip.object() ? vm_->get(movieClip, "prototype") : Value();
  return proto.object() && vm_->get(proto, method).object();
}

void ScriptStage::queueEvent(Clip& clip, std::uint32_t event, const char* method) {
  queueEventOn(queue_, clip, event, method);
}

void ScriptStage::queueEventOn(Queue& queue, Clip& clip, std::uint32_t event, const char* method,
                               bool forLeaving) {
  // One action block can serve several events, hence the bit test. Matching blocks are queued in
  // stored order, ahead of the handler method.
  if (DisplayObject* h = clip.holder(); h && !h->clipActions.empty()) {
    swf::ClipActionReader reader(h->clipActions, movie_.header.version);
    swf::ClipAction a;
    while (reader.next(a))
      if (a.events & event) queue.push_back({clip.id(), a.actions, nullptr, forLeaving});
  }
  // Handler methods such as onEnterFrame came with version 6. A clip no
  // script has touched can have one only from the MovieClip class.
  if (method && movie_.header.version >= 6 && (vm_->hasClipObject(clip.id()) || classHandles(method)))
    queue.push_back({clip.id(), {}, method, forLeaving});
}

void ScriptStage::frame(std::uint32_t tick, bool loopRoot) {
  vm_->beginFrame();
  if (!vm_->textLoads.empty()) deliverTextLoads();
  if (!vm_->clipLoads.empty()) runClipLoads(tick);
  // Intervals run on the movie's time and not the wall clock: at 25 frames a second each tick adds
  // 40 ms. A rate of 0 adds nothing and avoids a division by zero.
  if (movie_.header.frameRate > 0) timeMs_ += 1000.0 / movie_.header.frameRate;
  order_.clear();
  // Ids are copied because stepping a clip can create and remove others, which changes clips_
  // during the loop.
  for (const auto& entry : clips_) order_.push_back(entry.first);
  std::sort(order_.begin(), order_.end(), std::greater<ClipId>());
  for (ClipId id : order_) {
    Clip* c = find(id);
    // A clip born in this tick waits for the next one before it steps. One that an earlier step
    // removed is no longer found or is leaving.
    if (!c || c->bornTick() == tick || leaving(*c)) continue;
    // Queued before the step, so a clip's enter-frame handlers run ahead of the actions its new
    // frame queues.
    queueEvent(*c, swf::clip_event::EnterFrame, "onEnterFrame");
    // The loop setting applies to the root alone; the other clips are told to loop.
    c->step(tick, c == root_ ? loopRoot : true);
  }
  // Counts frames, so the first one gives 1. It never goes down, and symbols once reached stay
  // known after a jump back.
  if (root_) rootFramesReached_ = std::max(rootFramesReached_, root_->frame() + 1);
  runQueue();
  if (!scriptsStopped_) {
    vm_->runIntervals(timeMs_);
    // No status is taken from the intervals here, so a spent budget is what stops the scripts.
    if (vm_->budgetExhausted()) scriptsStopped_ = true;
  }
  runQueue();
  // Comes after the scripts and intervals of the tick, so they still see the old clips.
  if (!unloads_.empty()) runUnloads(tick);
  // Collects at the end of the tick, after the queue is drained, and not at all while few objects
  // exist.
  if (vm_->objectCount() > 4096) vm_->collectGarbage();
}

void ScriptStage::runQueue() {
  // A script that jumps queues the target frame's actions; they run after
  // it, from this same loop, never nested.
  if (runDepth_ > 0) return;
  // While this is above 0, announce() knows that a script is running and constructs new clips at
  // once.
  ++runDepth_;
  // The limit ends a chain of scripts that keep queueing one another. Entries still waiting after
  // a million are thrown away below.
  for (std::size_t guard = 0; guard < 1'000'000 && (!init_.empty() || !queue_.empty()); ++guard) {
    // Chosen anew for each entry, so initialisations queued by a running script go ahead of what
    // is left in queue_.
    Queue& from = init_.empty() ? queue_ : init_;
    run(from.take());
  }
  init_.clear();
  queue_.clear();
  --runDepth_;
  // Removed objects go only now, when their unload events have had their turn.
  purgeRemoved();
}

void ScriptStage::run(const Pending& p) {
  // Removed before its turn: only its unload events still run.
  Clip* c = find(p.clip);
  if (scriptsStopped_ || !c || (!p.forLeaving && leaving(*c))) return;
  script::Status status = script::Status::Normal;
  if (p.construct) {
    construct(*c);
    return;
  }
  if (p.method) {
    script::Object* self = vm_->clipObject(p.clip);
    if (!self) return;
    // Looked up when the entry's turn comes, not when it was queued, so a handler that was
    // replaced or deleted meanwhile is treated as it is now. A member that is not an object is
    // skipped.
    Value handler = vm_->get(Value(self), p.method);
    if (handler.object()) status = vm_->callMethod(Value(self), p.method, {});
  } else {
    // Runs action bytes with the entry's clip as the one they act on.
    status = vm_->run(p.actions, p.clip);
  }
  noteAbort(status);
}

// A script stopped for running away stops all the movie's scripts for good,
// as Flash Player does; the timelines play on.
void ScriptStage::noteAbort(script::Status status) {
  if (status == script::Status::Aborted) scriptsStopped_ = true;
}

// Only level 0 exists, and it is the root. Other numbers, or level 0 before there is a root, give
// kNoClip.
script::ClipId ScriptStage::level(int number) { return number == 0 && root_ ? root_->id() : script::kNoClip; }

script::ClipId ScriptStage::parent(script::ClipId id) {
  Clip* c = find(id);
  return c && c->parent() ? c->parent()->id() : script::kNoClip;
}

script::ClipId ScriptStage::child(script::ClipId id, std::string_view name, bool caseSensitive) {
  Clip* c = find(id);
  if (!c) return script::kNoClip;
  // A search of a long list costs the script its length.
  vm_->charge(c->objects().size() / 16);
  DisplayObject* o = c->named(name, caseSensitive);
  // The name may belong to an object without a clip, which counts as not found.
  return o && o->sprite ? o->sprite->id() : script::kNoClip;
}

std::vector<std::string> ScriptStage::childNames(script::ClipId id) {
  std::vector<std::string> names;
  if (Clip* c = find(id))
    for (const DisplayObject& o : c->objects())
      if (o.sprite) names.push_back(o.name);
  return names;
}

Value ScriptStage::getProperty(script::ClipId id, ClipProperty property) {
  Clip* c = find(id);
  if (!c) return {};
  DisplayObject* h = c->holder();
  if (!h) return {};
  switch (property) {
    // Positions are kept in twips, 20 to a pixel.
    case ClipProperty::X: return Value(double(h->matrix.tx) / 20);
    case ClipProperty::Y: return Value(double(h->matrix.ty) / 20);
    // Once a script has set a scale its own number is returned: -100 reads back as -100, where the
    // matrix would give 100.
    case ClipProperty::XScale: return Value(h->hasScriptScale ? h->xScale : xScaleOf(h->matrix));
    case ClipProperty::YScale: return Value(h->hasScriptScale ? h->yScale : yScaleOf(h->matrix));
    case ClipProperty::Rotation: return Value(h->hasScriptScale ? h->rotation : rotationOf(h->matrix));
    // Scripts count frames from 1, the timeline from 0.
    case ClipProperty::CurrentFrame: return Value(static_cast<double>(c->frame() + 1));
    case ClipProperty::TotalFrames: return Value(static_cast<double>(std::max<std::uint32_t>(c->frameCount(), 1)));
    case ClipProperty::FramesLoaded: return Value(static_cast<double>(framesLoaded(id)));
    case ClipProperty::Alpha: return Value(double(h->colorTransform.aMul) * 100);
    case ClipProperty::Visible: return Value(h->visible);
    case ClipProperty::Width:
    case ClipProperty::Height: {
      // A field measures its box; a clip what it draws. An unscaled
      // field's box is whole twips, exactly (floats would round a huge one).
      const Matrix& m = h->matrix;
      if (h->editText && m.a == 1 && m.d == 1 && m.b == 0 && m.c == 0) {
        swf::TwipRect box = h->editText->definition().bounds;
        std::int64_t size = property == ClipProperty::Width ? std::int64_t{box.xMax} - box.xMin
                                                            : std::int64_t{box.yMax} - box.yMin;
        return Value(static_cast<double>(std::max<std::int64_t>(size, 0)) / 20);
      }
      // The clip's content is measured after its own matrix, so a rotated clip reports the upright
      // box around it in its parent.
      Bounds b = h->editText ? objectBounds(*h, movie_) : contentBounds(*c, movie_).transformed(h->matrix);
      if (b.empty) return Value(0.0);
      // Bounds are whole twips.
      double size = property == ClipProperty::Width ? b.x1 - b.x0 : b.y1 - b.y0;
      // Rounding comes before the division, so 2047 twips give 102.35 pixels.
      return Value(std::round(size) / 20);
    }
    case ClipProperty::Name: return Value(h->name);  // a level's is "" until a script names it
    case ClipProperty::Url: return Value(host_ ? host_->movieUrl() : std::string());
    // This and the two other constants below are fixed answers that do not follow the player's
    // settings.
    case ClipProperty::HighQuality: return Value(1.0);
    case ClipProperty::FocusRect: return focusRect(*c);
    case ClipProperty::SoundBufTime: return Value(5.0);
    case ClipProperty::Quality: return Value("HIGH");
    case ClipProperty::XMouse:
    case ClipProperty::YMouse: {
      // The mouse is kept in stage twips, and the inverse matrix gives its place in the clip's
      // own, possibly scaled or turned, space.
      Point local = engine::worldMatrix(*c).inverse().apply(mouse_);
      return Value(std::round(property == ClipProperty::XMouse ? local.x : local.y) / 20);
    }
    default: return {};
  }
}

void ScriptStage::setProperty(script::ClipId id, ClipProperty property, const Value& value) {
  Clip* c = find(id);
  if (!c) return;
  DisplayObject* h = c->holder();
  if (!h) return;
  double v = script::primitiveToNumber(value, movie_.header.version);
  auto finite = [&] { return std::isfinite(v); };
  switch (property) {
    case ClipProperty::X:
    case ClipProperty::Y:
      if (vm_ && value.isObject()) v = vm_->toNumber(value);
      // A field keeps its place for undefined and null, and is placed at 0 for an infinite one.
      if (h->editText && value.isNullish()) break;
      if (h->editText && std::isinf(v)) v = 0;
      // A value that is not a finite number leaves the position unchanged.
      if (!finite()) break;
      (property == ClipProperty::X ? h->matrix.tx : h->matrix.ty) = static_cast<float>(std::round(v * 20));
      h->scripted = true;
      break;
    case ClipProperty::XScale:
    case ClipProperty::YScale:
    case ClipProperty::Rotation:
      if (!finite()) break;
      // Fills all three numbers from the matrix first, so setting one keeps the other two.
      takeScale(*h);
      if (property == ClipProperty::XScale) h->xScale = v;
      if (property == ClipProperty::YScale) h->yScale = v;
      if (property == ClipProperty::Rotation) {
        // Brings the angle into -180 to 180: 270 becomes -90, while 540 leaves 180 and stays so.
        v = std::fmod(v, 360.0);
        if (v > 180) v -= 360;
        if (v < -180) v += 360;
        h->rotation = v;
      }
      compose(*h);
      h->scripted = true;
      break;
    case ClipProperty::Alpha:
      if (finite()) h->colorTransform.aMul = multiplier(v), h->scripted = true;
      break;
    case ClipProperty::Visible:
      h->visible = script::toBoolean(value, movie_.header.version);
      break;
    case ClipProperty::Width:
    case ClipProperty::Height: {
      if (vm_ && value.isObject()) v = vm_->toNumber(value);
      if (h->editText) {
        // A field keeps its size for a negative one or none (undefined and
        // null too), and loses it for an infinite one.
        if (value.isNullish()) break;
        if (v == INFINITY) v = 0;
        // Not-a-number fails the finite test and a negative size the second one, so the field
        // stays as it is for both.
        if (finite() && v >= 0) resizeField(*h->editText, property == ClipProperty::Width, v);
        break;
      }
      if (!finite()) break;
      // Measured in the clip's own space, without its matrix, so the result does not depend on the
      // scale it already has.
      Bounds b = contentBounds(*c, movie_);
      double size = property == ClipProperty::Width ? b.x1 - b.x0 : b.y1 - b.y0;
      if (b.empty) {
        // Nothing to size: Flash flattens the clip both ways.
        takeScale(*h);
        h->xScale = h->yScale = 0;
        compose(*h);
        h->scripted = true;
        break;
      }
      // Content without extent in this direction, such as a straight line, cannot be scaled to a
      // size and would divide by zero.
      if (size <= 0) break;
      takeScale(*h);
      // Content 2000 twips wide set to a width of 50 pixels gives 50 * 20 / 2000 * 100, a scale of
      // 50 percent.
      double scale = v * 20 / size * 100;
      (property == ClipProperty::Width ? h->xScale : h->yScale) = scale;
      compose(*h);
      h->scripted = true;
      break;
    }
    case ClipProperty::Name:
      h->name = script::primitiveToString(value, movie_.header.version);
      break;
    case ClipProperty::FocusRect:
      setFocusRect(*c, value);
      break;
    default:
      break;
  }
}

void ScriptStage::play(script::ClipId id) {
  if (Clip* c = find(id)) c->setPlaying(true);
}
void ScriptStage::stop(script::ClipId id) {
  if (Clip* c = find(id)) c->setPlaying(false);
}
void ScriptStage::nextFrame(script::ClipId id) {
  if (Clip* c = find(id)) {
    c->gotoFrame(c->frame() + 1, tick_);
    c->setPlaying(false);
  }
}
void ScriptStage::prevFrame(script::ClipId id) {
  if (Clip* c = find(id)) {
    // On the first frame there is nowhere to go back to, but the clip still stops.
    if (c->frame() > 0) c->gotoFrame(c->frame() - 1, tick_);
    c->setPlaying(false);
  }
}

void ScriptStage::gotoFrame(script::ClipId id, int frame, bool play) {
  Clip* c = find(id);
  if (!c) return;
  // Turns the script's 1-based frame into a 0-based one. Zero and negative numbers go to the first
  // frame.
  c->gotoFrame(static_cast<std::uint32_t>(std::max(frame, 1) - 1), tick_);
  // Looked up again, because going to a frame can remove clips and the old pointer may no longer
  // be good.
  if ((c = find(id))) c->setPlaying(play);
}

// Compares labels without regard to case and takes the first that matches. An unknown label leaves
// the clip alone and returns false.
bool ScriptStage::gotoLabel(script::ClipId id, std::string_view label, bool play) {
  Clip* c = find(id);
  if (!c) return false;
  for (const swf::FrameLabel& l : c->timeline().labels)
    if (equalsFolded(l.name, label)) {
      c->gotoFrame(l.frame, tick_);
      if ((c = find(id))) c->setPlaying(play);
      return true;
    }
  return false;
}

int ScriptStage::framesLoaded(script::ClipId id) {
  Clip* c = find(id);
  if (!c) return 0;
  int all = static_cast<int>(std::max<std::uint32_t>(c->frameCount(), 1));
  // Flash Player starts a file's first frame when it has read its first
  // 64 KiB; by the next frame it has the rest. The root's frames until then
  // are those whole within that much of an uncompressed file.
  constexpr std::size_t kFirstRead = 65536, kSignature = 8;
  // The partial count applies to the root alone, in the tick it was born, for an uncompressed file
  // longer than the first read. In all other cases every frame counts as loaded.
  if (c != root_ || tick_ != c->bornTick() || movie_.header.compressed || movie_.data.size() + kSignature <= kFirstRead)
    return all;
  // The root's tags follow the stage rectangle, the rate and the frame count.
  const std::vector<std::uint8_t>& d = movie_.data;
  // The first five bits give the size of each of the rectangle's four fields, and the sum is
  // rounded up to whole bytes. A size of 15 takes 5 + 60 bits, so 9 bytes, and 4 more for the rate
  // and the count put the first tag at 13.
  std::size_t p = d.empty() ? 0 : (5 + 4 * (d[0] >> 3) + 7) / 8 + 4;
  int loaded = 0;
  while (p + 2 <= d.size()) {
    // A tag starts with 16 bits, low byte first: the code in the upper ten, the length in the
    // lower six. A length of 0x3F says that the real one follows in 32 bits.
    std::uint32_t v = d[p] | d[p + 1] << 8, code = v >> 6, length = v & 0x3F;
    p += 2;
    if (length == 0x3F) {
      if (p + 4 > d.size()) break;
      length = d[p] | d[p + 1] << 8 | d[p + 2] << 16 | static_cast<std::uint32_t>(d[p + 3]) << 24;
      p += 4;
    }
    // Stops before a tag that claims more bytes than are left, so p never passes the end of the
    // data.
    if (code == swf::tag::End || length > d.size() - p) break;
    p += length;
    // The data held here starts after the file's 8-byte signature, so those are added back to
    // compare with a position in the file.
    if (p + kSignature > kFirstRead) break;
    if (code == swf::tag::ShowFrame) ++loaded;
  }
  // At least one frame counts as loaded, even if the first did not fit in the read.
  return std::clamp(loaded, 1, all);
}

std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> ScriptStage::frameScripts(script::ClipId id, int frame,
                                                                                       std::string_view label) {
  std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> out;
  Clip* c = find(id);
  if (!c) return out;
  const swf::Timeline& t = c->timeline();
  // Frames are 1-based here, and 0 means that the label is to be used. An unknown label leaves -1,
  // which yields an empty list.
  std::int64_t index = frame - 1;
  if (frame == 0) {
    index = -1;
    for (const swf::FrameLabel& l : t.labels)
      if (equalsFolded(l.name, label)) index = l.frame;
  }
  if (index < 0 || index >= static_cast<std::int64_t>(t.frameCount)) return out;
  std::uint32_t f = static_cast<std::uint32_t>(index);
  for (std::uint32_t i = t.firstTag(f); i < t.endTag(f); ++i)
    if (t.tags[i].code == swf::tag::DoAction) {
      std::span<const std::uint8_t> body = movie_.body(t.tags[i]);
      // The bytes are copied, so the caller holds them apart from the movie's own data.
      out.push_back(std::make_shared<const std::vector<std::uint8_t>>(body.begin(), body.end()));
    }
  return out;
}

Clip* ScriptStage::makeClip(Clip& parent, int depth, std::string_view name, const swf::Timeline* timeline,
                            std::uint16_t character) {
  // Script depths are stored shifted up by kScriptDepthOffset, which keeps them apart from the
  // timeline's. The sum is made in 64 bits so that an extreme depth is refused and does not wrap
  // around.
  std::int64_t raw = static_cast<std::int64_t>(depth) + kScriptDepthOffset;
  // Clips may be made at any depth, even below the timeline's.
  if (raw < INT32_MIN || raw > INT32_MAX) return nullptr;
  return parent.addClip(static_cast<std::int32_t>(raw), std::string(name), timeline, character, tick_);
}

// Makes a new clip of the same timeline and character beside the original and gives it a copy of
// the listed looks. Variables and children are not carried over.
script::ClipId ScriptStage::duplicate(script::ClipId id, std::string_view name, int depth) {
  Clip* c = find(id);
  if (!c || !c->parent()) return script::kNoClip;
  DisplayObject* from = c->holder();
  if (!from) return script::kNoClip;
  // The looks are taken out beforehand, since adding to the parent's list can move or replace the
  // object that from points to.
  DisplayObject copy;
  copy.matrix = from->matrix;
  copy.colorTransform = from->colorTransform;
  copy.clipActions = from->clipActions;
  copy.visible = from->visible;
  copy.filters = from->filters;
  std::uint16_t character = from->character;
  const swf::Timeline* timeline = &c->timeline();
  Clip* made = makeClip(*c->parent(), depth, name, timeline, character);
  if (!made) return script::kNoClip;
  DisplayObject* h = made->holder();
  h->matrix = copy.matrix;
  h->colorTransform = copy.colorTransform;
  h->clipActions = copy.clipActions;
  h->visible = copy.visible;
  h->filters = copy.filters;
  h->scripted = true;
  // Announced after clipActions is in place, because queueing the new clip's events reads them
  // from its holder.
  announce(*made);
  return made->id();
}

void ScriptStage::remove(script::ClipId id) {
  Clip* c = find(id);
  // Only script depths from 0 up to 1048575 can be removed. Clips the timeline placed are left
  // alone unless a swap has brought them into that range, and the root has no parent to be removed
  // from.
  if (!c || !c->parent() || c->depth() < 0 || c->depth() >= kScriptDepthOffset + 1048576 ||
      c->depth() < kScriptDepthOffset)
    return;
  c->parent()->removeAt(c->depth());
}

// A symbol can be used once the root has reached the frame that exports it: an entry of 4, the
// fifth frame, needs five frames reached. The count is brought up to date here because the root
// may have moved on since frame() last did so. Exports without a recorded frame count as known.
bool ScriptStage::exportKnown(std::size_t index) {
  if (root_) rootFramesReached_ = std::max(rootFramesReached_, root_->frame() + 1);
  return index >= movie_.exportFrames.size() || movie_.exportFrames[index] < rootFramesReached_;
}

script::ClipId ScriptStage::attachMovie(script::ClipId id, std::string_view linkage, std::string_view name,
                                        int depth) {
  Clip* c = find(id);
  if (!c) return script::kNoClip;
  for (std::size_t i = 0; i < movie_.exports.size(); ++i) {
    const auto& [exported, character] = movie_.exports[i];
    // A symbol not reached yet is passed over, so a later export of the same name can still match.
    if (!equalsFolded(exported, linkage) || !exportKnown(i)) continue;
    const swf::Character* def = movie_.find(character);
    // The first usable match settles it: if it is not a sprite, the search ends without a clip.
    if (!def || def->kind != swf::CharacterKind::Sprite) return script::kNoClip;
    Clip* made = makeClip(*c, depth, name, &movie_.sprites[def->index], character);
    if (made) announce(*made);
    return made ? made->id() : script::kNoClip;
  }
  return script::kNoClip;
}

script::ClipId ScriptStage::createEmptyMovieClip(script::ClipId id, std::string_view name, int depth) {
  Clip* c = find(id);
  if (!c) return script::kNoClip;
  // Character 0 and no timeline mark the clip as made by a script, which bytesTotal() relies on.
  Clip* made = makeClip(*c, depth, name, nullptr, 0);
  return made ? made->id() : script::kNoClip;
}

void ScriptStage::attachBitmap(script::ClipId id, std::shared_ptr<render::PixelStore> pixels, int depth,
                               bool smoothing) {
  Clip* c = find(id);
  std::int64_t raw = static_cast<std::int64_t>(depth) + kScriptDepthOffset;
  if (!c || !pixels || raw < INT32_MIN || raw > INT32_MAX) return;
  c->addBitmap(static_cast<std::int32_t>(raw), std::move(pixels), smoothing);
}

std::shared_ptr<render::PixelStore> ScriptStage::loadBitmap(std::string_view linkage) {
  for (const auto& [exported, character] : movie_.exports) {
    if (!equalsFolded(exported, linkage)) continue;
    const swf::Character* def = movie_.find(character);
    if (!def || def->kind != swf::CharacterKind::Bitmap || !bitmaps_) return nullptr;
    const render::Surface* s = bitmaps_->get(movie_, character);
    if (!s) return nullptr;
    // The scan ends at the first pixel that is not fully opaque.
    bool transparent = false;
    for (int y = 0; y < s->height && !transparent; ++y)
      for (int x = 0; x < s->width && !transparent; ++x)
        transparent = s->pixels[static_cast<std::ptrdiff_t>(y) * s->stride + x] >> 24 != 0xFF;
    // Handed out as a copy, so that drawing into it leaves the cached bitmap unchanged.
    return render::PixelStore::copyOf(*s, transparent);
  }
  return nullptr;
}

void ScriptStage::drawIntoBitmap(render::PixelStore& into, script::ClipId id, const render::PixelStore* bitmap,
                                 const script::BitmapDraw& how) {
  Clip* c = find(id);
  if (!painter_ || (!c && !bitmap)) return;
  const double* m = how.matrix;
  const script::ColorTransformValues& v = how.cx;
  BitmapPaint paint;
  paint.toPixels = {static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2]),
                    static_cast<float>(m[3]), static_cast<float>(m[4]), static_cast<float>(m[5])};
  // The script's percents and offsets are cut to the same fixed-point steps as a clip's own colour
  // transform.
  paint.cx = {multiplier(v.ra), multiplier(v.ga), multiplier(v.ba), multiplier(v.aa),
              offset(v.rb),     offset(v.gb),     offset(v.bb),     offset(v.ab)};
  paint.smooth = how.smooth;
  paint.within = how.clipRect;
  paint.blendMode = how.blendMode;
  // When both are given the clip is drawn and the bitmap ignored.
  painter_(into, c, c ? nullptr : bitmap, paint);
}

int ScriptStage::depth(script::ClipId id) {
  Clip* c = find(id);
  // The root, or a clip that has gone, reports 0. Clips placed by the timeline come out below the
  // script range.
  return c && c->parent() ? c->depth() - kScriptDepthOffset : 0;
}

void ScriptStage::swapDepths(script::ClipId id, int depth) {
  Clip* c = find(id);
  if (!c || !c->parent()) return;
  std::int64_t raw = static_cast<std::int64_t>(depth) + kScriptDepthOffset;
  // The lower limit keeps the stored depth from going below 0.
  if (depth < -kScriptDepthOffset || depth > kMaxScriptDepth) return;
  c->parent()->swapDepths(c->depth(), static_cast<std::int32_t>(raw));
}

void ScriptStage::swapWith(script::ClipId a, script::ClipId b) {
  Clip* x = find(a);
  Clip* y = find(b);
  // Depths have a meaning only within one parent, so clips of different parents are not swapped.
  if (!x || !y || !x->parent() || x->parent() != y->parent()) return;
  x->parent()->swapDepths(x->depth(), y->depth());
}

bool ScriptStage::hitTestPoint(script::ClipId id, double x, double y, bool shape) {
  Clip* c = find(id);
  if (!c) return false;
  const Point at{static_cast<float>(x * 20), static_cast<float>(y * 20)};
  const Matrix world = engine::worldMatrix(*c);
  // With shape set the outlines are tested in the clip's own space. Otherwise the upright box
  // around the clip on the stage is enough, so an empty corner of a round clip hits as well.
  if (shape) return clipHit(*c, movie_, world.inverse().apply(at));
  return contentBounds(*c, movie_).transformed(world).contains(at.x, at.y);
}

bool ScriptStage::hitTestClip(script::ClipId a, script::ClipId b) {
  Clip* x = find(a);
  Clip* y = find(b);
  if (!x || !y) return false;
  Bounds p = contentBounds(*x, movie_).transformed(engine::worldMatrix(*x));
  Bounds q = contentBounds(*y, movie_).transformed(engine::worldMatrix(*y));
  // Compares boxes on the stage, and boxes that just touch count as hitting. An empty clip hits
  // nothing.
  return !p.empty && !q.empty && p.x0 <= q.x1 && q.x0 <= p.x1 && p.y0 <= q.y1 && q.y0 <= p.y1;
}

// Files are read whole, so what is loaded equals the total.
double ScriptStage::bytesLoaded(script::ClipId id) { return bytesTotal(id); }
double ScriptStage::bytesTotal(script::ClipId id) {
  Clip* c = find(id);
  if (!c) return 0;
  // A clip a script made empty has no bytes of its own; one loaded into, those of its file.
  auto loaded = loadedBytes_.find(id);
  // A recorded load goes first, because the clip it made also has character 0 and would otherwise
  // count as empty.
  if (loaded != loadedBytes_.end()) return loaded->second;
  DisplayObject* h = c->parent() ? c->holder() : nullptr;
  return h && h->character == 0 && !h->editText ? 0 : movie_.header.fileLength;
}

bool ScriptStage::bounds(script::ClipId id, script::ClipId spaceId, double* box) {
  Clip* c = find(id);
  Clip* space = find(spaceId);
  if (!c || !space) return false;
  // Goes from the clip to the stage and from there into the other clip's space, so neither has to
  // contain the other.
  Matrix toSpace = engine::worldMatrix(*space).inverse() * engine::worldMatrix(*c);
  Bounds b = contentBounds(*c, movie_).transformed(toSpace);
  if (b.empty) return false;
  // The order is left, right, top, bottom, in pixels. The box is left untouched when the function
  // returns false.
  box[0] = std::round(b.x0) / 20;
  box[1] = std::round(b.x1) / 20;
  box[2] = std::round(b.y0) / 20;
  box[3] = std::round(b.y1) / 20;
  return true;
}

bool ScriptStage::localToGlobal(script::ClipId id, double& x, double& y) {
  Clip* c = find(id);
  if (!c) return false;
  // Points go through in twips and come back rounded to whole ones, so results move in steps of a
  // twentieth of a pixel.
  Point p = engine::worldMatrix(*c).apply({static_cast<float>(x * 20), static_cast<float>(y * 20)});
  x = std::round(p.x) / 20;
  y = std::round(p.y) / 20;
  return true;
}

bool ScriptStage::globalToLocal(script::ClipId id, double& x, double& y) {
  Clip* c = find(id);
  if (!c) return false;
  // The reverse of localToGlobal(), with the same rounding.
  Point p = engine::worldMatrix(*c).inverse().apply({static_cast<float>(x * 20), static_cast<float>(y * 20)});
  x = std::round(p.x) / 20;
  y = std::round(p.y) / 20;
  return true;
}

script::ClipId ScriptStage::instanceAtDepth(script::ClipId id, int depth) {
  Clip* c = find(id);
  if (!c) return script::kNoClip;
  std::int64_t raw = static_cast<std::int64_t>(depth) + kScriptDepthOffset;
  if (raw < INT32_MIN || raw > INT32_MAX) return script::kNoClip;
  DisplayObject* o = c->at(static_cast<std::int32_t>(raw));
  if (o && o->bitmap && !o->removed) return c->id();  // a bitmap answers for its clip, as in Flash Player
  return o && o->sprite && !o->removed ? o->sprite->id() : script::kNoClip;
}

int ScriptStage::nextHighestDepth(script::ClipId id) {
  Clip* c = find(id);
  if (!c) return 0;
  // Starts at -1 so that a clip without script-made children answers 0. Objects below script depth
  // 0 come out negative and do not raise it.
  std::int32_t highest = -1;
  for (const DisplayObject& o : c->objects())
    if (!o.removed) highest = std::max(highest, o.depth - kScriptDepthOffset);
  return highest + 1;
}

void ScriptStage::mouseAt(Point stageTwips) {
  mouse_ = stageTwips;
  followMouse();
}

void ScriptStage::startDrag(script::ClipId id, const script::DragOptions& options) {
  Clip* c = find(id);
  DisplayObject* h = c ? c->holder() : nullptr;
  if (!h || !c->parent()) return;
  dragged_ = id;
  drag_ = options;
  Point inParent = engine::worldMatrix(*c->parent()).inverse().apply(mouse_);
  // The distance from the mouse to the clip's origin, in the parent's space. Grabbed at 130 with
  // the origin at 100 it is -30, so with the mouse at 200 the origin goes to 170. With lockCenter
  // the origin jumps to the mouse.
  dragOffset_ = options.lockCenter ? Point{} : Point{h->matrix.tx - inParent.x, h->matrix.ty - inParent.y};
  followMouse();
}

// The dragged clip's origin goes where the mouse is (less where it was
// grabbed), kept inside the rectangle given, in its parent's pixels.
void ScriptStage::followMouse() {
  Clip* c = dragged_ ? find(dragged_) : nullptr;
  DisplayObject* h = c ? c->holder() : nullptr;
  if (!h || !c->parent()) {
    // The drag ends by itself when its clip has gone.
    dragged_ = 0;
    return;
  }
  Point p = engine::worldMatrix(*c->parent()).inverse().apply(mouse_);
  float x = p.x + dragOffset_.x, y = p.y + dragOffset_.y;
  if (drag_.constrained) {
    auto clampTo = [](float v, double a, double b) {
      // The limits come in pixels and in either order. They are sorted first because std::clamp
      // needs the lower one first.
      double lo = std::min(a, b) * 20, hi = std::max(a, b) * 20;
      return static_cast<float>(std::clamp(static_cast<double>(v), lo, hi));
    };
    x = clampTo(x, drag_.left, drag_.right);
    y = clampTo(y, drag_.top, drag_.bottom);
  }
  h->matrix.tx = std::round(x);
  h->matrix.ty = std::round(y);
  h->scripted = true;
  // What the mouse is over now, the dragged clip aside: where it would drop.
  Clip* root = c;
  while (root->parent()) root = root->parent();
  // The dragged clip's id goes along so that it can be left out, as it would otherwise be found
  // under the mouse itself.
  const Clip* over = clipAt(*root, movie_, engine::worldMatrix(*root).inverse().apply(mouse_), dragged_);
  // The root alone under the mouse counts as no target.
  const ClipId target = over && over != root ? over->id() : script::kNoClip;
  // One entry for each dragged clip, which stays after its drag, so dropTarget() can still answer
  // then.
  auto it = std::find_if(dropTargets_.begin(), dropTargets_.end(), [&](const auto& d) { return d.first == dragged_; });
  if (it != dropTargets_.end()) {
    it->second = target;
    return;
  }
  // When the list is full the oldest entry makes room.
  if (dropTargets_.size() >= kDropTargetsKept) dropTargets_.erase(dropTargets_.begin());
  dropTargets_.push_back({dragged_, target});
}

script::ClipId ScriptStage::dropTarget(script::ClipId id) {
  for (const auto& [dragged, target] : dropTargets_)
    if (dragged == id) return target;
  return script::kNoClip;
}

void ScriptStage::setMask(script::ClipId id, script::ClipId maskId) {
  Clip* c = find(id);
  if (!c) return;
  // The user counts must match the maskedBy() pointers, so the old mask loses one before the new
  // one gains it.
  if (Clip* old = c->maskedBy()) old->addMaskUser(-1);
  // A clip named as its own mask, or an id that is not found, simply clears the mask.
  Clip* mask = maskId == id ? nullptr : find(maskId);
  c->setMaskedBy(mask);
  if (mask) mask->addMaskUser(1);
  // A timeline mask that takes part in a script's masking, either way,
  // masks by its depth no more, as in Flash Player.
  for (Clip* involved : {c, mask})
    if (DisplayObject* h = involved ? involved->holder() : nullptr) h->clipDepth = 0;
}

void ScriptStage::draw(script::ClipId id, const script::DrawCommand& command) {
  if (Clip* c = find(id)) c->drawingForScript().apply(command);
}

script::ColorTransformValues ScriptStage::colorTransform(script::ClipId id) {
  script::ColorTransformValues v;
  Clip* c = find(id);
  DisplayObject* h = c ? c->holder() : nullptr;
  if (!h) return v;
  const ColorTransform& t = h->colorTransform;
  // Multipliers go out as percents, each paired with its offset, whereas the stored transform
  // keeps the four multipliers first.
  v = {t.rMul * 100.0, t.rAdd, t.gMul * 100.0, t.gAdd, t.bMul * 100.0, t.bAdd, t.aMul * 100.0, t.aAdd};
  return v;
}

void ScriptStage::setColorTransform(script::ClipId id, const script::ColorTransformValues& v) {
  Clip* c = find(id);
  DisplayObject* h = c ? c->holder() : nullptr;
  if (!h) return;
  h->colorTransform = {multiplier(v.ra), multiplier(v.ga), multiplier(v.ba), multiplier(v.aa),
                       offset(v.rb),     offset(v.gb),     offset(v.bb),     offset(v.ab)};
  h->scripted = true;
}

std::vector<swf::Filter> ScriptStage::filters(script::ClipId id) {
  Clip* c = find(id);
  DisplayObject* h = c ? c->holder() : nullptr;
  if (!h || !h->filters) return {};
  return h->filters->list;
}

void ScriptStage::setFilters(script::ClipId id, std::vector<swf::Filter> list) {
  Clip* c = find(id);
  DisplayObject* h = c ? c->holder() : nullptr;
  if (!h) return;
  // An empty list removes the filter stack altogether, which filters() reads as no filters.
  h->filters = list.empty() ? nullptr : swf::makeFilterStack(std::move(list));
}

std::uint8_t ScriptStage::blendMode(script::ClipId id) {
  Clip* c = find(id);
  DisplayObject* h = c ? c->holder() : nullptr;
  return h ? h->blendMode : 0;
}

void ScriptStage::setBlendMode(script::ClipId id, std::uint8_t mode) {
  Clip* c = find(id);
  if (DisplayObject* h = c ? c->holder() : nullptr) h->blendMode = mode;
}

void ScriptStage::trace(std::string_view line) {
  if (host_) host_->trace(line);
}

void ScriptStage::getUrl(const script::UrlRequest& request) {
  std::string_view url = request.url;
  if (startsWithFolded(url, "fscommand:")) {
    // Skips the ten characters of "fscommand:". A quit is recorded for quitRequested() and passed
    // to the host like other commands.
    std::string_view command = url.substr(10);
    if (equalsFolded(command, "quit")) quit_ = true;
    if (host_) host_->fsCommand(command, request.target);
    return;
  }
  if (request.loadVariables) {
    requestVariables(request);
    return;
  }
  // An empty address with a clip as target asks for an unload. A clip already waiting is not added
  // again, so it keeps the tick of its first request.
  if (request.loadTarget && !request.loadVariables && url.empty() && request.targetClip &&
      std::none_of(unloads_.begin(), unloads_.end(), [&](const auto& u) { return u.first == request.targetClip; }))
    unloads_.emplace_back(request.targetClip, tick_);
  else if (request.loadTarget && !url.empty())
    requestClipLoad(request);
  // Movies into levels are not played yet.
  if (!request.loadTarget && namesLevel(request.target)) return;
  // Only requests that load neither a clip nor variables reach the host as addresses to open.
  if (host_ && !request.loadTarget && !request.loadVariables) host_->getUrl(url, request.target);
}

// A load completes at the end of the frame after the one that asked for it:
// the clip is replaced by an empty one of the same name, place and looks, so
// references to it find a clip with no variables and no children.
void ScriptStage::runUnloads(std::uint32_t tick) {
  std::vector<std::pair<ClipId, std::uint32_t>> waiting;
  std::vector<ClipId> due;
  for (const auto& [id, asked] : unloads_) {
    // A request made in tick 5 is kept at the end of tick 5 and carried out at the end of tick 6.
    if (asked < tick) due.push_back(id);
    else waiting.emplace_back(id, asked);
  }
  // The waiting list is settled before scripts run again, so unloads they ask for are added to it
  // and not lost.
  unloads_.swap(waiting);
  for (ClipId id : due) {
    Clip* c = find(id);
    // A clip that has gone or is leaving needs no replacement, and the root cannot have one.
    if (c && c->parent() && !leaving(*c)) replaceWithEmpty(*c);
  }
  if (!due.empty()) runQueue();
}

// Without a host the clock stands at 0 and the time zone is UTC.
double ScriptStage::epochMs() { return host_ ? host_->epochMs() : 0; }
int ScriptStage::timezoneOffsetMinutes() { return host_ ? host_->timezoneOffsetMinutes() : 0; }
// The stage rectangle is in twips and scripts get pixels.
double ScriptStage::stageWidth() { return (movie_.header.stage.xMax - movie_.header.stage.xMin) / 20.0; }
double ScriptStage::stageHeight() { return (movie_.header.stage.yMax - movie_.header.stage.yMin) / 20.0; }

std::string ScriptStage::legacyTextToUtf8(std::string_view bytes) {
  // Without a host the bytes pass through unchanged.
  return host_ ? host_->legacyTextToUtf8(bytes) : std::string(bytes);
}

}  // namespace engine

namespace engine {

// One of these members holding an object is enough for the clip to take the mouse as a whole. It
// is asked during each hit test, so handlers set or deleted by a script count from the next test
// on.
bool ScriptStage::handlesMouse(Clip& clip) {
  static const char* const kHandlers[] = {"onPress",     "onRelease", "onReleaseOutside", "onRollOver",
                                          "onRollOut",   "onDragOver", "onDragOut"};
  script::Object* self = vm_->clipObject(clip.id());
  if (!self) return false;
  for (const char* name : kHandlers)
    if (vm_->get(script::Value(self), name).object()) return true;
  return false;
}

void ScriptStage::buttonEvent(Clip& parent, std::int32_t depth, std::uint16_t condition) {
  DisplayObject* o = parent.at(depth);
  // Scripts may have put something else at this depth since the button was found.
  if (!o || !o->definition || o->definition->kind != swf::CharacterKind::Button) return;
  // The mask leaves bits 1 to 7 out of the comparison, so key conditions, which buttonKeys()
  // handles, do not match a mouse transition. The actions run on the parent clip, as the button
  // has no timeline of its own.
  for (const swf::ButtonAction& a : movie_.buttons[o->definition->index].actions)
    if (a.conditions & condition & 0xFF01) queue_.push_back({parent.id(), movie_.bytes(a.actions), nullptr});
  runQueue();
}

void ScriptStage::clipHandler(Clip& clip, const char* method) {
  // Queued and not called directly: if a script is running already, the handler waits for its turn
  // in that run. A clip without the method is passed over by run().
  queue_.push_back({clip.id(), {}, method});
  runQueue();
}

// Queues the event for this clip and then everything inside it. With no method name only actions
// placed on the clips are found, not handler members.
void ScriptStage::clipEvent(Clip& clip, std::uint32_t event) {
  queueEvent(clip, event, nullptr);
  for (const DisplayObject& o : clip.objects())
    if (o.sprite) clipEvent(*o.sprite, event);
}

void ScriptStage::mouseEvent(std::uint32_t event, const char* listenerEvent) {
  if (root_) clipEvent(*root_, event);
  // The clips' own actions finish before the listeners of Mouse hear of the event. The second run
  // picks up what those listeners queued.
  runQueue();
  if (!scriptsStopped_) noteAbort(vm_->broadcast("Mouse", listenerEvent));
  runQueue();
}

// Goes through the whole tree, as a key reaches buttons wherever the mouse is. It only queues, and
// keyEvent() runs the result.
void ScriptStage::buttonKeys(Clip& clip, std::uint8_t code) {
  for (const DisplayObject& o : clip.objects()) {
    if (o.definition && o.definition->kind == swf::CharacterKind::Button)
      for (const swf::ButtonAction& a : movie_.buttons[o.definition->index].actions)
        if (swf::button_condition::keyCode(a.conditions) == code)
          queue_.push_back({clip.id(), movie_.bytes(a.actions), nullptr});
    if (o.sprite) buttonKeys(*o.sprite, code);
  }
}

void ScriptStage::keyEvent(bool down, int keyCode, int ascii) {
  // Recorded before any event runs, so handlers that ask isKeyDown() see the new state.
  if (down) {
    keysDown_.insert(keyCode);
    lastKey_ = keyCode;
    lastAscii_ = ascii;
  } else {
    keysDown_.erase(keyCode);
  }
  if (root_) clipEvent(*root_, down ? swf::clip_event::KeyDown : swf::clip_event::KeyUp);
  runQueue();
  if (!scriptsStopped_) noteAbort(vm_->broadcast("Key", down ? "onKeyDown" : "onKeyUp"));
  // Buttons react to presses only, after the clips and the listeners.
  if (down && root_) {
    // Button key presses use Flash's own codes for the keys without a character.
    std::uint8_t code = 0;
    switch (keyCode) {
      case 37: code = 1; break;   // left
      case 39: code = 2; break;   // right
      case 36: code = 3; break;   // home
      case 35: code = 4; break;   // end
      case 45: code = 5; break;   // insert
      case 46: code = 6; break;   // delete
      case 8: code = 8; break;    // backspace
      case 13: code = 13; break;  // enter
      case 38: code = 14; break;  // up
      case 40: code = 15; break;  // down
      case 33: code = 16; break;  // page up
      case 34: code = 17; break;  // page down
      case 9: code = 18; break;   // tab
      case 27: code = 19; break;  // escape
      // Other keys go by the character typed, so 65 stays 65. Without a printable ASCII character
      // the code is 0 and no button is asked.
      default: code = ascii >= 32 && ascii < 128 ? static_cast<std::uint8_t>(ascii) : 0;
    }
    if (code) buttonKeys(*root_, code);
  }
  runQueue();
}

bool ScriptStage::isKeyDown(int keyCode) { return keysDown_.count(keyCode) > 0; }

}  // namespace engine
