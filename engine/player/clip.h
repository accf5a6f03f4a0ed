#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/swf/movie.h"
#include "engine/swf/place.h"

namespace engine {

class Clip;
class MovieSounds;

// What every clip of one running movie shares: the movie, and caps on the
// clips alive and on those made in one step (a load, a tick, a jump), so
// sprites that place and remove each other cannot grow without end.
struct ClipContext {
  const swf::Movie* movie = nullptr;
  MovieSounds* sounds = nullptr;
  std::uint32_t liveClips = 0;
  std::uint32_t creationsLeft = kMaxCreationsPerStep;
  static constexpr std::uint32_t kMaxClips = 20000;
  static constexpr std::uint32_t kMaxCreationsPerStep = 20000;
  static constexpr int kMaxNesting = 32;
};

// One entry of a timeline's display list.
struct DisplayObject {
  std::uint16_t depth = 0;
  std::uint16_t character = 0;
  std::uint16_t clipDepth = 0;  // non-zero: a mask for the depths up to it
  std::uint16_t ratio = 0;
  Matrix matrix;
  ColorTransform colorTransform;
  std::string_view name;
  const swf::Character* definition = nullptr;  // null for characters we do not know
  std::unique_ptr<Clip> sprite;                // the running sprite, if it is one
  std::uint32_t bornTick = 0;
};

// A running timeline, the movie's own or a sprite's: its frame, whether it
// plays, and its display list. Sprites run on their own, always looping.
class Clip {
 public:
  Clip(ClipContext& context, const swf::Timeline& timeline, int nesting, std::uint32_t tick);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  std::uint32_t frame() const { return frame_; }
  std::uint32_t frameCount() const { return timeline_->frameCount; }
  bool playing() const { return playing_; }
  void setPlaying(bool p) { playing_ = p; }
  const std::vector<DisplayObject>& objects() const { return objects_; }

  // Moves to `frame` (0-based, clamped): forward by running the frames in
  // between, backward by rebuilding the display list from the first frame.
  void gotoFrame(std::uint32_t frame, std::uint32_t tick);
  // One tick: this clip's own frame step (`loop` false stops on the last
  // frame instead of going back to the first), then its children's, except
  // those placed during this very tick.
  void tick(std::uint32_t tick, bool loop);

 private:
  void runFrame(std::uint32_t frame, std::uint32_t tick);
  void place(const swf::Place& p, std::uint32_t tick);
  void remove(std::uint16_t depth);
  DisplayObject* at(std::uint16_t depth);
  DisplayObject& insert(std::uint16_t depth);
  void setCharacter(DisplayObject& o, std::uint16_t character, std::uint32_t tick);

  ClipContext* context_;
  const swf::Timeline* timeline_;
  int nesting_;
  std::uint32_t frame_ = 0;
  bool playing_ = true;
  std::vector<DisplayObject> objects_;   // sorted by depth
  std::vector<DisplayObject> previous_;  // the old list while rebuilding
};

}  // namespace engine
