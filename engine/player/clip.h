#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/player/drawing.h"
#include "engine/player/edit_text.h"
#include "engine/swf/movie.h"
#include "engine/swf/place.h"

namespace engine::render {
class PixelStore;
}

namespace engine {

class Clip;
class Host;
class MovieSounds;
struct DisplayObject;
using ClipId = std::uint32_t;  // unique for the movie's lifetime; 0 is none

// What the scripts of a running movie hear from its timelines.
class TimelineListener {
 public:
  virtual ~TimelineListener() = default;
  virtual void clipCreated(Clip& clip) = 0;
  virtual void clipRemoved(Clip& clip) = 0;  // from its destructor
  // A new object with clip actions, or a new sprite, has been placed.
  virtual void placed(Clip& parent, DisplayObject& object) = 0;
  virtual void frameActions(Clip& clip, std::span<const std::uint8_t> actions) = 0;
  virtual void initActions(std::uint16_t sprite, std::span<const std::uint8_t> actions) = 0;
  // A sprite is leaving its parent: it stays, moved out of the way, until
  // its unload events have run; then the listener purges it.
  virtual void unloading(Clip& clip) = 0;
  // Whether the clip or one inside it has an unload handler to wait for.
  virtual bool hasUnloadHandler(Clip& clip) = 0;
};

// What every clip of one running movie shares: the movie, and caps on the
// clips alive and on those made in one step (a load, a tick, a jump), so
// sprites that place and remove each other cannot grow without end.
struct ClipContext {
  const swf::Movie* movie = nullptr;
  MovieSounds* sounds = nullptr;
  TimelineListener* listener = nullptr;
  DisplayObject* rootHolder = nullptr;  // the root's own properties
  Host* host = nullptr;  // for the text of old movies, in the author's code page
  DeviceFonts* deviceFonts = nullptr;  // for fields' device text
  std::uint32_t liveClips = 0;
  std::uint32_t creationsLeft = kMaxCreationsPerStep;
  ClipId nextId = 1;
  std::uint32_t nextInstance = 1;  // for the names of unnamed sprites
  static constexpr std::uint32_t kMaxClips = 20000;
  static constexpr std::uint32_t kMaxCreationsPerStep = 20000;
  static constexpr int kMaxNesting = 32;
  // Objects one depth holds at most: before version 6 each placement onto a
  // taken depth adds one more, and a timeline stepped over and over (by a
  // script) would pile them up without end.
  static constexpr std::ptrdiff_t kMaxPiled = 64;
};

// Depths as timelines write them; scripts see them less this offset, and
// make their clips from it up, out of the timeline's way.
constexpr std::int32_t kScriptDepthOffset = 16384;

// One entry of a timeline's display list.
struct DisplayObject {
  std::int32_t depth = 0;
  std::uint16_t character = 0;
  std::uint16_t clipDepth = 0;  // non-zero: a mask for the depths up to it
  std::uint16_t ratio = 0;
  std::uint8_t blendMode = 0;  // as PlaceObject3 gives it; 0 and 1 are normal
  std::shared_ptr<const swf::FilterStack> filters;  // null when none
  Matrix matrix;
  ColorTransform colorTransform;
  std::string name;
  bool visible = true;
  bool scripted = false;  // a script moved it: timeline moves no longer do
  bool dynamic = false;   // a script made it: timeline jumps keep it
  bool removed = false;   // gone, waiting for its unload events
  // Scale and rotation as a script last set them, so reading them back
  // gives what was written rather than what the matrix rounds to.
  bool hasScriptScale = false;
  double xScale = 100, yScale = 100, rotation = 0;
  std::span<const std::uint8_t> clipActions;
  // A button: the state it shows (a button_state flag) and what it shows there.
  std::uint8_t buttonState = 0;
  std::vector<DisplayObject> parts;
  const swf::Character* definition = nullptr;  // null for characters we do not know
  std::unique_ptr<Clip> sprite;                // the running sprite, if it is one
  std::unique_ptr<EditText> editText;          // the running field, if it is one
  std::shared_ptr<render::PixelStore> bitmap;  // a script's bitmap, shown as it is at each frame
  bool smoothBitmap = false;
  std::uint32_t bornTick = 0;
  // The frame of its timeline whose placement made it: a rebuild keeps it
  // only where that same placement comes again.
  std::uint32_t placedInFrame = 0;
};

// A running timeline, the movie's own or a sprite's: its frame, whether it
// plays, and its display list. Sprites run on their own, always looping.
class Clip {
 public:
  // The root has no parent; a sprite is the clip of its parent's object at `depth`.
  Clip(ClipContext& context, const swf::Timeline& timeline, Clip* parent, std::int32_t depth, int nesting,
       std::uint32_t tick);
  ~Clip();
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  ClipId id() const { return id_; }
  Clip* parent() const { return parent_; }
  std::int32_t depth() const { return depth_; }
  // The entry that holds this clip's place, name and looks.
  DisplayObject* holder();
  const swf::Timeline& timeline() const { return *timeline_; }
  int nesting() const { return nesting_; }

  std::uint32_t frame() const { return frame_; }
  std::uint32_t frameCount() const { return timeline_->frameCount; }
  bool playing() const { return playing_; }
  void setPlaying(bool p) { playing_ = p; }
  const std::vector<DisplayObject>& objects() const { return objects_; }

  // Moves to `frame` (0-based, clamped): forward by running the frames in
  // between, backward by rebuilding the display list from the first frame.
  // Only the target frame's actions run.
  void gotoFrame(std::uint32_t frame, std::uint32_t tick);
  // This clip's own frame step of one tick (`loop` false stops on the last
  // frame instead of going back to the first); a clip made during this very
  // tick waits for the next. Children step on their own.
  void step(std::uint32_t tick, bool loop);
  std::uint32_t bornTick() const { return bornTick_; }

  // For scripts.
  DisplayObject* at(std::int32_t depth);
  DisplayObject* named(std::string_view name, bool caseSensitive);
  // A clip made by a script at `depth`, replacing what is there: a running
  // copy of `timeline`, or an empty clip when it is null. Null when the
  // caps on clips forbid it.
  Clip* addClip(std::int32_t depth, std::string name, const swf::Timeline* timeline, std::uint16_t character,
                std::uint32_t tick);
  void removeAt(std::int32_t depth) { remove(depth); }
  // A script's bitmap at `depth`, replacing what is there.
  void addBitmap(std::int32_t depth, std::shared_ptr<render::PixelStore> pixels, bool smoothing);
  // Drops a removed object for good.
  void purge(std::int32_t depth);
  // Shows the button at `depth` in another state (a button_state flag).
  void setButtonState(std::int32_t depth, std::uint8_t state, std::uint32_t tick);
  std::vector<DisplayObject>& mutableObjects() { return objects_; }
  // A script's mask: this clip shows only through `maskedBy`'s shapes, and
  // a clip serving as a mask is not drawn itself.
  Clip* maskedBy() const { return maskedBy_; }
  void setMaskedBy(Clip* mask) { maskedBy_ = mask; }
  int maskUsers() const { return maskUsers_; }
  void addMaskUser(int n) { maskUsers_ += n; }
  // What scripts drew into this clip; null until they draw.
  Drawing* drawing() const { return drawing_.get(); }
  Drawing& drawingForScript() {
    if (!drawing_) drawing_ = std::make_unique<Drawing>();
    return *drawing_;
  }
  // Moves the object at `from` to `to`, swapping with whatever is there.
  void swapDepths(std::int32_t from, std::int32_t to);

 private:
  void runFrame(std::uint32_t frame, std::uint32_t tick, bool actions);
  void place(const swf::Place& p, std::uint32_t tick);
  void remove(std::int32_t depth);
  // A clip parked for its unload handlers drops the clips inside it that
  // have none to run.
  void shedWithoutUnload();
  DisplayObject& insert(std::int32_t depth);
  void setCharacter(DisplayObject& o, std::uint16_t character, std::uint32_t tick);
  void adopt(DisplayObject& o);

  ClipContext* context_;
  const swf::Timeline* timeline_;
  Clip* parent_;
  std::int32_t depth_;
  int nesting_;
  ClipId id_;
  std::uint32_t bornTick_;
  std::uint32_t frame_ = 0;
  bool playing_ = true;
  std::unique_ptr<Drawing> drawing_;
  Clip* maskedBy_ = nullptr;
  int maskUsers_ = 0;
  std::vector<DisplayObject> objects_;   // sorted by depth
  std::vector<DisplayObject> previous_;  // the old list while rebuilding
  std::uint32_t placingFrame_ = 0;  // the frame whose tags are being run
  bool stalled_ = false;  // the frame being run held a placement of nothing: it does not count as reached
  swf::Place place_;  // the placement being run, its filter list's room kept
};

}  // namespace engine
