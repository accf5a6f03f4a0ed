/*
 * A clip plays a timeline by running the control tags of its frames on a display list sorted by
 * depth. Going forward runs the frames in between; going back rebuilds the list from frame 0,
 * while previous_ holds the old one so that sprites, fields and filters can be taken over. Scripts
 * change the same list through addClip, addBitmap and swapDepths. Making a clip runs its first
 * frame and tells the listener, which may change the parent's list, so setCharacter and addClip
 * find the object again by depth before attaching the clip.
 */
#include "engine/player/clip.h"

#include <algorithm>

#include "engine/player/movie_sounds.h"
#include "engine/swf/tags.h"

namespace engine {
namespace {

bool byDepth(const DisplayObject& o, std::int32_t depth) { return o.depth < depth; }

// Only A to Z are folded; other bytes, such as accented letters, must match exactly.
bool sameName(std::string_view a, std::string_view b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (!caseSensitive) {
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    }
    if (x != y) return false;
  }
  return true;
}

// Static because a clip keeps the address of its timeline, not a copy.
const swf::Timeline& emptyTimeline() {
  static const swf::Timeline empty{1, {}, {}, {}, {}};
  return empty;
}

}  // namespace

// The clip is counted and announced before frame 0 runs, so the listener knows it before it hears
// of its children or actions. All this happens before the owner has stored the new clip in its
// display object.
Clip::Clip(ClipContext& context, const swf::Timeline& timeline, Clip* parent, std::int32_t depth, int nesting,
           std::uint32_t tick)
    : context_(&context), timeline_(&timeline), parent_(parent), depth_(depth), nesting_(nesting),
      id_(context.nextId++), bornTick_(tick) {
  ++context_->liveClips;
  if (context_->listener) context_->listener->clipCreated(*this);
  runFrame(0, tick, true);
}

Clip::~Clip() {
  // Children go first, so that each hears of its own removal while its
  // parent still stands.
  objects_.clear();
  previous_.clear();
  if (context_->listener) context_->listener->clipRemoved(*this);
  if (context_->sounds) context_->sounds->timelineGone(this);
  --context_->liveClips;
}

// Looked up by depth on each call, because display objects move about in the parent's list.
// Whoever changes an object's depth must therefore change its sprite's depth_ as well.
DisplayObject* Clip::holder() { return parent_ ? parent_->at(depth_) : context_->rootHolder; }

// Targets past the end stop at the last frame, and going to the current frame does nothing. Only
// the target's actions run: from frame 2 to 5, the tags of 3, 4 and 5 are run but the actions of 5
// alone.
void Clip::gotoFrame(std::uint32_t target, std::uint32_t tick) {
  std::uint32_t last = frameCount() ? frameCount() - 1 : 0;
  target = std::min(target, last);
  if (target == frame_) return;
  if (target > frame_) {
    for (std::uint32_t f = frame_ + 1; f <= target; ++f) {
      stalled_ = false;
      runFrame(f, tick, f == target);
      if (stalled_) {
        // Flash Player stays on the frame before, with what the tags did.
        stalled_ = false;
        // A stall in frame 4 on the way from 2 to 5 leaves the clip on 3.
        frame_ = f - 1;
        return;
      }
    }
  } else {
    // Objects that the rebuilt list places again at the same depth with the
    // same character are kept (a sprite there goes on running); those a
    // script made stay where they are.
    previous_.swap(objects_);
    objects_.clear();
    for (DisplayObject& o : previous_)
      if (o.dynamic) objects_.push_back(std::move(o));
    // The objects just moved out are hollow now and must not be found when the rebuild searches
    // previous_ by depth.
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(), [](const DisplayObject& o) { return o.dynamic; }),
                    previous_.end());
    for (std::uint32_t f = 0; f <= target; ++f) runFrame(f, tick, f == target);
    // Whatever the rebuild did not take over is destroyed here, clips included.
    previous_.clear();
  }
  frame_ = target;
}

// A clip born in this tick has already run frame 0, so it waits for the next one. At the last
// frame a looping clip goes back to 0, unless it has a single frame, and one that does not loop
// stops playing.
void Clip::step(std::uint32_t tick, bool loop) {
  // A stopped timeline's stream sound stops with it.
  if (!playing_ && context_->sounds) context_->sounds->timelineStopped(this);
  if (!playing_ || bornTick_ == tick) return;
  if (frame_ + 1 < frameCount())
    gotoFrame(frame_ + 1, tick);
  else if (loop && frameCount() > 1)
    gotoFrame(0, tick);
  else if (!loop)
    playing_ = false;
}

void Clip::runFrame(std::uint32_t frame, std::uint32_t tick, bool actions) {
  const swf::Movie& movie = *context_->movie;
  std::uint32_t end = timeline_->endTag(frame);
  for (std::uint32_t i = timeline_->firstTag(frame); i < end; ++i) {
    const swf::ControlTag& t = timeline_->tags[i];
    switch (t.code) {
      case swf::tag::PlaceObject:
      case swf::tag::PlaceObject2:
      case swf::tag::PlaceObject3: {
        placingFrame_ = frame;
        if (swf::parsePlace(t.code, movie.body(t), place_)) place(place_, tick);
        break;
      }
      case swf::tag::RemoveObject:
      case swf::tag::RemoveObject2: {
        std::uint16_t depth = 0;
        if (swf::parseRemove(t.code, movie.body(t), depth)) remove(depth);
        break;
      }
      case swf::tag::StartSound:
      case swf::tag::StartSound2:
        if (context_->sounds) context_->sounds->startTag(this, frame, t);
        break;
      case swf::tag::SoundStreamBlock:
        if (context_->sounds) context_->sounds->streamFrame(this, *timeline_, frame);
        break;
      case swf::tag::DoAction:
        if (actions && context_->listener) context_->listener->frameActions(*this, movie.body(t));
        break;
      case swf::tag::DoInitAction: {
        std::span<const std::uint8_t> body = movie.body(t);
        // The first two bytes are an id, low byte first (0x2C 0x01 is 300), and the rest is the
        // code. Unlike DoAction, this is passed on for frames that are only run through.
        if (context_->listener && body.size() >= 2)
          context_->listener->initActions(static_cast<std::uint16_t>(body[0] | body[1] << 8), body.subspan(2));
        break;
      }
      default:
        break;
    }
  }
}

// A move changes the object at the depth, or gives it a new character; without a move a new object
// is put there. `fresh` marks the cases in which the character has to be set up.
void Clip::place(const swf::Place& p, std::uint32_t tick) {
  DisplayObject* o = at(p.depth);
  bool fresh = false;
  if (p.move) {
    if (!o) return;  // nothing there to change: Flash Player lets it be
    if (p.hasCharacter && p.character != o->character) {
      // Flash Player swaps the character of shapes and the like, but a
      // sprite or button placed there stays what it is.
      bool keeps = o->sprite || (o->definition && o->definition->kind == swf::CharacterKind::Button);
      fresh = !keeps;
    }
  } else {
    // A depth already taken keeps what it has; before version 6 the new
    // object joins it there, beneath it.
    if (!p.hasCharacter) {
      stalled_ = true;  // neither a character nor a move
      return;
    }
    // This is also what lets script-made objects survive a rebuild at a depth the timeline uses.
    if (o && context_->movie->header.version >= 6) return;
    // (o is the first of the depth's objects, which lie together.)
    if (o && objects_.data() + objects_.size() - o >= ClipContext::kMaxPiled &&
        o[ClipContext::kMaxPiled - 1].depth == p.depth)
      return;
    o = &insert(p.depth);
    fresh = true;
  }
  // Once a script has taken hold of an object, the timeline changes nothing but its ratio.
  if (!fresh && o->scripted) {
    if (p.hasRatio) o->ratio = p.ratio;
    return;
  }
  if (p.hasMatrix) o->matrix = p.matrix;
  if (p.hasColorTransform) o->colorTransform = p.colorTransform;
  if (p.hasRatio) o->ratio = p.ratio;
  if (p.hasName) o->name = p.name;
  if (p.hasClipDepth) o->clipDepth = p.clipDepth;
  if (p.blendMode) o->blendMode = p.blendMode;
  // An unchanged list keeps the stack it has, so a tween that repeats its filters on every frame
  // does not remake them.
  if (p.hasFilters && !(o->filters ? o->filters->list == p.filters : p.filters.empty())) {
    // A rebuild takes the list the object there had, when it is the same.
    auto before = std::lower_bound(previous_.begin(), previous_.end(), o->depth, byDepth);
    if (p.filters.empty())
      o->filters = nullptr;
    else if (before != previous_.end() && before->depth == o->depth && before->filters &&
             before->filters->list == p.filters)
      o->filters = before->filters;
    else
      o->filters = swf::makeFilterStack(p.filters);
  }
  if (fresh) {
    o->clipActions = p.clipActions;
    // Must be set before setCharacter, which compares it to recognise the same placement in a
    // rebuild.
    o->placedInFrame = placingFrame_;
    std::int32_t depth = o->depth;
    setCharacter(*o, p.character, tick);
    // The listener may run scripts that change this list.
    if (context_->listener && (o->sprite || !o->clipActions.empty()))
      if (DisplayObject* now = at(depth)) context_->listener->placed(*this, *now);
  }
}

// Where several objects share the depth, the first of them goes. A sprite with unload handlers is
// not destroyed but parked, and stays in the list marked as removed until it is purged or removed
// again.
void Clip::remove(std::int32_t depth) {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), depth, byDepth);
  if (it == objects_.end() || it->depth != depth) return;
  if (it->sprite && context_->listener && !it->removed && context_->listener->hasUnloadHandler(*it->sprite)) {
    // Flash Player parks it at a depth no timeline uses, mirrored below
    // the script depths, while its unload handlers run.
    DisplayObject parked = std::move(*it);
    objects_.erase(it);
    // Depth 5 goes to -6, and depth 0 to -1. An object parked there earlier is purged first.
    std::int32_t to = -1 - depth;
    if (at(to)) purge(to);
    parked.depth = to;
    parked.removed = true;
    parked.sprite->depth_ = to;
    // The clip itself stays at its address while the display object that owns it is moved into the
    // list.
    Clip* leaving = parked.sprite.get();
    leaving->shedWithoutUnload();
    adopt(parked);
    // Called last, when the clip can be found again at its new depth.
    context_->listener->unloading(*leaving);
    return;
  }
  // Out of the list before it goes, so that scripts hearing of its
  // removal no longer find it.
  DisplayObject gone = std::move(*it);
  objects_.erase(it);
}

// Drops child sprites that have no unload handler, and does the same inside those that have one;
// objects without a sprite stay. It needs a listener, which remove has checked.
void Clip::shedWithoutUnload() {
  std::vector<std::int32_t> doomed;
  for (DisplayObject& o : objects_) {
    if (!o.sprite || o.removed) continue;
    if (context_->listener->hasUnloadHandler(*o.sprite)) o.sprite->shedWithoutUnload();
    else doomed.push_back(o.depth);
  }
  // Depths are gathered first and searched for again here, because erasing shifts the list and a
  // clip's destruction calls the listener.
  for (std::int32_t depth : doomed) {
    auto it = std::lower_bound(objects_.begin(), objects_.end(), depth, byDepth);
    if (it != objects_.end() && it->depth == depth) objects_.erase(it);
  }
}

// Gives the first object at the depth, or null. The pointer holds only until the list changes.
DisplayObject* Clip::at(std::int32_t depth) {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), depth, byDepth);
  return it != objects_.end() && it->depth == depth ? &*it : nullptr;
}

// Takes out only an object already marked as removed; a live one at that depth is left alone.
void Clip::purge(std::int32_t depth) {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), depth, byDepth);
  if (it == objects_.end() || it->depth != depth || !it->removed) return;
  DisplayObject gone = std::move(*it);
  objects_.erase(it);
}

// The search runs in depth order, so of two equal names the lower depth wins.
DisplayObject* Clip::named(std::string_view name, bool caseSensitive) {
  for (DisplayObject& o : objects_)
    if (o.sprite && sameName(o.name, name, caseSensitive)) return &o;
  return nullptr;
}

// Lands before any objects of equal depth: 3 put into 1, 3, 3 becomes the second entry, beneath
// the others, and is the one that at(3) then finds.
DisplayObject& Clip::insert(std::int32_t depth) {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), depth, byDepth);
  it = objects_.insert(it, DisplayObject{});
  it->depth = depth;
  return *it;
}

// Sets up what the character needs beyond its definition: a field, a button's parts or a sprite's
// clip. Anything the object held before is dropped first. An unknown id leaves a null definition
// and nothing else.
void Clip::setCharacter(DisplayObject& o, std::uint16_t character, std::uint32_t tick) {
  const swf::Movie& movie = *context_->movie;
  o.character = character;
  o.definition = movie.find(character);
  o.sprite.reset();
  o.parts.clear();
  o.editText.reset();
  if (o.definition && o.definition->kind == swf::CharacterKind::EditText) {
    // A field kept in place through a rebuild keeps what scripts wrote in it.
    auto kept = std::lower_bound(previous_.begin(), previous_.end(), o.depth, byDepth);
    if (kept != previous_.end() && kept->depth == o.depth && kept->character == character &&
        kept->placedInFrame == o.placedInFrame && kept->editText) {
      o.editText = std::move(kept->editText);
      o.sprite = std::move(kept->sprite);
    } else {
      o.editText = makeEditText(movie, movie.editTexts[o.definition->index], context_->host, context_->deviceFonts);
    }
    // Scripts reach a field by its name as they reach a clip: like a field
    // a script makes, it gets an empty clip of its own.
    if (!o.sprite && nesting_ < ClipContext::kMaxNesting && context_->liveClips < ClipContext::kMaxClips &&
        context_->creationsLeft > 0) {
      --context_->creationsLeft;
      o.sprite = std::make_unique<Clip>(*context_, emptyTimeline(), this, o.depth, nesting_ + 1, tick);
    }
    return;
  }
  if (o.definition && o.definition->kind == swf::CharacterKind::Button) {
    // setButtonState returns early when the state is unchanged, which would leave a button that
    // was already up without the parts just cleared.
    o.buttonState = 0;
    setButtonState(o.depth, swf::button_state::Up, tick);
    return;
  }
  if (!o.definition || o.definition->kind != swf::CharacterKind::Sprite) return;
  auto old = std::lower_bound(previous_.begin(), previous_.end(), o.depth, byDepth);
  // Depth and character alone are not enough. If frame 0 and frame 5 each place sprite 7 at depth
  // 1, going back from 8 to 2 must make a new clip for frame 0's placement, not go on with the one
  // from frame 5.
  if (old != previous_.end() && old->depth == o.depth && old->character == character &&
      old->placedInFrame == o.placedInFrame && old->sprite) {
    o.sprite = std::move(old->sprite);
    o.bornTick = old->bornTick;
    o.name = old->name;
    // A look set by a script outlasts the rebuild, over what the tag has just given.
    if (old->scripted) {
      o.matrix = old->matrix;
      o.colorTransform = old->colorTransform;
      o.filters = old->filters;
      o.scripted = true;
    }
    return;
  }
  // Past these limits the object stays in the list without a clip.
  if (nesting_ >= ClipContext::kMaxNesting || context_->liveClips >= ClipContext::kMaxClips ||
      context_->creationsLeft == 0)
    return;
  --context_->creationsLeft;
  // The counter is shared through the context, so clips in different parents get different
  // numbers.
  if (o.name.empty()) o.name = "instance" + std::to_string(context_->nextInstance++);
  o.bornTick = tick;
  std::int32_t depth = o.depth;
  auto sprite = std::make_unique<Clip>(*context_, movie.sprites[o.definition->index], this, depth, nesting_ + 1, tick);
  // The new clip's first frame may have changed this list already.
  if (DisplayObject* now = at(depth)) now->sprite = std::move(sprite);
}

Clip* Clip::addClip(std::int32_t depth, std::string name, const swf::Timeline* timeline, std::uint16_t character,
                    std::uint32_t tick) {
  // Checked before anything is removed, so a refusal leaves the depth as it was.
  if (nesting_ >= ClipContext::kMaxNesting || context_->liveClips >= ClipContext::kMaxClips ||
      context_->creationsLeft == 0)
    return nullptr;
  --context_->creationsLeft;
  remove(depth);
  DisplayObject& o = insert(depth);
  o.name = std::move(name);
  o.dynamic = true;
  o.character = character;
  o.definition = character ? context_->movie->find(character) : nullptr;
  o.bornTick = tick;
  auto clip = std::make_unique<Clip>(*context_, timeline ? *timeline : emptyTimeline(), this, depth, nesting_ + 1, tick);
  Clip* made = clip.get();
  DisplayObject* now = at(depth);
  // If the first frame's scripts emptied this depth, the new clip is destroyed on return, so its
  // pointer must not be given out.
  if (!now) return nullptr;
  now->sprite = std::move(clip);
  return made;
}

void Clip::addBitmap(std::int32_t depth, std::shared_ptr<render::PixelStore> pixels, bool smoothing) {
  if (context_->creationsLeft == 0) return;
  --context_->creationsLeft;
  remove(depth);
  DisplayObject& o = insert(depth);
  o.dynamic = true;
  o.bitmap = std::move(pixels);
  o.smoothBitmap = smoothing;
}

// The parts are gathered in a list of their own and stored at the end, since making their sprites
// can change the clip's list. Sprites in them start afresh at each change of state.
void Clip::setButtonState(std::int32_t depth, std::uint8_t state, std::uint32_t tick) {
  DisplayObject* o = at(depth);
  if (!o || !o->definition || o->definition->kind != swf::CharacterKind::Button || o->buttonState == state) return;
  o->buttonState = state;
  std::vector<DisplayObject> parts;
  const swf::Movie& movie = *context_->movie;
  for (const swf::ButtonRecord& r : movie.buttons[o->definition->index].records) {
    // `states` is a set of bits, so one record can show in several states.
    if (!(r.states & state)) continue;
    DisplayObject part;
    part.depth = r.depth;
    part.character = r.character;
    part.matrix = r.matrix;
    part.colorTransform = r.colorTransform;
    part.definition = movie.find(r.character);
    // Buttons inside buttons are not drawn, as in Flash Player.
    if (part.definition && part.definition->kind == swf::CharacterKind::Sprite && nesting_ < ClipContext::kMaxNesting &&
        context_->liveClips < ClipContext::kMaxClips && context_->creationsLeft > 0) {
      --context_->creationsLeft;
      part.bornTick = tick;
      // The clip gets the button's depth, not the part's, so its holder() is the button object in
      // this list.
      part.sprite =
          std::make_unique<Clip>(*context_, movie.sprites[part.definition->index], this, depth, nesting_ + 1, tick);
    }
    parts.push_back(std::move(part));
  }
  // Stable, so that records of equal depth keep their order in the button.
  std::stable_sort(parts.begin(), parts.end(), [](const DisplayObject& a, const DisplayObject& b) { return a.depth < b.depth; });
  if ((o = at(depth))) o->parts = std::move(parts);
}

void Clip::swapDepths(std::int32_t from, std::int32_t to) {
  if (from == to) return;
  DisplayObject* a = at(from);
  if (!a) return;
  DisplayObject moving = std::move(*a);
  // What is left at this depth is the hollow object; its sprite has moved out, so remove erases it
  // without running unload handlers.
  remove(from);
  DisplayObject* b = at(to);
  if (b) {
    DisplayObject other = std::move(*b);
    remove(to);
    // Only the depth changes here; an object the timeline placed is not marked dynamic by being
    // displaced.
    other.depth = from;
    if (other.sprite) other.sprite->depth_ = from;
    adopt(other);
  }
  moving.depth = to;
  moving.dynamic = true;  // the timeline no longer owns it
  if (moving.sprite) moving.sprite->depth_ = to;
  adopt(moving);
}

// Puts an object back in depth order and leaves the argument hollow. Its depth must be set
// beforehand.
void Clip::adopt(DisplayObject& o) {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), o.depth, byDepth);
  objects_.insert(it, std::move(o));
}

}  // namespace engine
