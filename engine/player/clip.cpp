#include "engine/player/clip.h"

#include <algorithm>

#include "engine/player/movie_sounds.h"
#include "engine/swf/tags.h"

namespace engine {
namespace {

bool byDepth(const DisplayObject& o, std::uint16_t depth) { return o.depth < depth; }

}  // namespace

Clip::Clip(ClipContext& context, const swf::Timeline& timeline, int nesting, std::uint32_t tick)
    : context_(&context), timeline_(&timeline), nesting_(nesting) {
  ++context_->liveClips;
  runFrame(0, tick);
}

Clip::~Clip() {
  --context_->liveClips;
  if (context_->sounds) context_->sounds->timelineGone(this);
}

void Clip::gotoFrame(std::uint32_t target, std::uint32_t tick) {
  std::uint32_t last = frameCount() ? frameCount() - 1 : 0;
  target = std::min(target, last);
  if (target == frame_) return;
  if (target > frame_) {
    for (std::uint32_t f = frame_ + 1; f <= target; ++f) runFrame(f, tick);
  } else {
    // Objects that the rebuilt list places again at the same depth with the
    // same character are kept (a sprite there goes on running).
    previous_.swap(objects_);
    objects_.clear();
    for (std::uint32_t f = 0; f <= target; ++f) runFrame(f, tick);
    previous_.clear();
  }
  frame_ = target;
}

void Clip::tick(std::uint32_t tick, bool loop) {
  // A stopped timeline's stream sound stops with it.
  if (!playing_ && context_->sounds) context_->sounds->timelineStopped(this);
  if (playing_) {
    if (frame_ + 1 < frameCount())
      gotoFrame(frame_ + 1, tick);
    else if (loop)
      gotoFrame(0, tick);
    else
      playing_ = false;
  }
  for (DisplayObject& o : objects_)
    if (o.sprite && o.bornTick != tick) o.sprite->tick(tick, true);
}

void Clip::runFrame(std::uint32_t frame, std::uint32_t tick) {
  const swf::Movie& movie = *context_->movie;
  std::uint32_t end = timeline_->endTag(frame);
  for (std::uint32_t i = timeline_->firstTag(frame); i < end; ++i) {
    const swf::ControlTag& t = timeline_->tags[i];
    switch (t.code) {
      case swf::tag::PlaceObject:
      case swf::tag::PlaceObject2:
      case swf::tag::PlaceObject3: {
        swf::Place p;
        if (swf::parsePlace(t.code, movie.body(t), p)) place(p, tick);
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
      default:
        break;  // DoAction and DoInitAction wait for the script engine
    }
  }
}

void Clip::place(const swf::Place& p, std::uint32_t tick) {
  DisplayObject* o = at(p.depth);
  if (p.move) {
    if (!o) {
      if (!p.hasCharacter) return;
      o = &insert(p.depth);
      setCharacter(*o, p.character, tick);
    } else if (p.hasCharacter && p.character != o->character) {
      setCharacter(*o, p.character, tick);
    }
  } else {
    if (!p.hasCharacter) return;
    if (o) remove(p.depth);
    o = &insert(p.depth);
    setCharacter(*o, p.character, tick);
  }
  if (p.hasMatrix) o->matrix = p.matrix;
  if (p.hasColorTransform) o->colorTransform = p.colorTransform;
  if (p.hasRatio) o->ratio = p.ratio;
  if (p.hasName) o->name = p.name;
  if (p.hasClipDepth) o->clipDepth = p.clipDepth;
}

void Clip::remove(std::uint16_t depth) {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), depth, byDepth);
  if (it != objects_.end() && it->depth == depth) objects_.erase(it);
}

DisplayObject* Clip::at(std::uint16_t depth) {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), depth, byDepth);
  return it != objects_.end() && it->depth == depth ? &*it : nullptr;
}

DisplayObject& Clip::insert(std::uint16_t depth) {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), depth, byDepth);
  it = objects_.insert(it, DisplayObject{});
  it->depth = depth;
  return *it;
}

void Clip::setCharacter(DisplayObject& o, std::uint16_t character, std::uint32_t tick) {
  const swf::Movie& movie = *context_->movie;
  o.character = character;
  o.definition = movie.find(character);
  o.sprite.reset();
  if (!o.definition || o.definition->kind != swf::CharacterKind::Sprite) return;
  auto old = std::lower_bound(previous_.begin(), previous_.end(), o.depth, byDepth);
  if (old != previous_.end() && old->depth == o.depth && old->character == character && old->sprite) {
    o.sprite = std::move(old->sprite);
    o.bornTick = old->bornTick;
    return;
  }
  if (nesting_ >= ClipContext::kMaxNesting || context_->liveClips >= ClipContext::kMaxClips ||
      context_->creationsLeft == 0)
    return;
  --context_->creationsLeft;
  o.bornTick = tick;
  o.sprite = std::make_unique<Clip>(*context_, movie.sprites[o.definition->index], nesting_ + 1, tick);
}

}  // namespace engine
