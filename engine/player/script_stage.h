#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/player/bitmap_cache.h"
#include "engine/player/bounds.h"
#include "engine/player/clip.h"
#include "engine/player/host.h"
#include "engine/script/host.h"
#include "engine/script/vm.h"

namespace engine {

// The display list as the script engine sees it, and the order in which a
// movie's scripts run: frame actions, clip events and intervals are queued
// as the timelines step and run once the step is over, as Flash Player does.
class ScriptStage final : public script::ScriptHost, public TimelineListener {
 public:
  ScriptStage(const swf::Movie& movie, ClipContext& context, Host* host, const std::uint32_t& tick,
              const script::Limits& limits);
  ~ScriptStage() override;

  void setRoot(Clip* root) { root_ = root; }
  // Where loadBitmap finds the movie's bitmaps decoded.
  void setBitmaps(BitmapCache* bitmaps) { bitmaps_ = bitmaps; }
  // What renders a clip (or a bitmap, when the clip is null) into a script's bitmap.
  struct BitmapPaint {
    Matrix toPixels;
    ColorTransform cx;
    bool smooth = false;
    IntRect within;  // the bitmap's pixels it may touch
    std::uint8_t blendMode = 1;
  };
  using BitmapPainter = std::function<void(render::PixelStore& into, const Clip* clip, const render::PixelStore* bitmap,
                                           const BitmapPaint& how)>;
  void setBitmapPainter(BitmapPainter painter) { painter_ = std::move(painter); }
  // One frame step of the whole movie. Clips take their turns newest
  // first, the root last, as Flash Player runs them: each hears its
  // enterFrame event, then steps its own timeline; what that queues runs
  // once all have stepped.
  void frame(std::uint32_t tick, bool loopRoot);
  // Runs what loading the first frame queued, then the root's load event.
  void afterLoad();
  // Runs what a jump from the host (go to frame) queued.
  void afterJump() { runQueue(); }
  double movieTimeMs() override { return timeMs_; }
  bool quitRequested() const { return quit_; }

  // Input, from the player.
  Clip* clipById(ClipId id) const { return find(id); }
  bool handlesMouse(Clip& clip);
  // The box of the focused object in stage twips, when its focus rectangle shows.
  bool focusBox(Bounds& box);
  // The button at `depth` of `parent` went through `condition`.
  void buttonEvent(Clip& parent, std::int32_t depth, std::uint16_t condition);
  void clipHandler(Clip& clip, const char* method);
  // A mouse event for every clip's clip actions and the Mouse listeners.
  void mouseEvent(std::uint32_t clipEvent, const char* listenerEvent);
  void keyEvent(bool down, int keyCode, int ascii);
  bool isKeyDown(int keyCode) override;
  int lastKeyCode() override { return lastKey_; }
  int lastKeyAscii() override { return lastAscii_; }

  // TimelineListener
  void clipCreated(Clip& clip) override;
  void clipRemoved(Clip& clip) override;
  void placed(Clip& parent, DisplayObject& object) override;
  void frameActions(Clip& clip, std::span<const std::uint8_t> actions) override;
  void initActions(std::uint16_t sprite, std::span<const std::uint8_t> actions) override;
  void unloading(Clip& clip) override;
  bool hasUnloadHandler(Clip& clip) override;

  // DisplayObjectBridge
  script::ClipId level(int number) override;
  script::ClipId parent(script::ClipId clip) override;
  script::ClipId child(script::ClipId clip, std::string_view name, bool caseSensitive) override;
  std::vector<std::string> childNames(script::ClipId clip) override;
  bool exists(script::ClipId clip) override { return find(clip) != nullptr; }
  script::Value getProperty(script::ClipId clip, script::ClipProperty property) override;
  void setProperty(script::ClipId clip, script::ClipProperty property, const script::Value& value) override;
  void play(script::ClipId clip) override;
  void stop(script::ClipId clip) override;
  void nextFrame(script::ClipId clip) override;
  void prevFrame(script::ClipId clip) override;
  void gotoFrame(script::ClipId clip, int frame, bool play) override;
  bool gotoLabel(script::ClipId clip, std::string_view label, bool play) override;
  int framesLoaded(script::ClipId clip) override;
  std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> frameScripts(script::ClipId clip, int frame,
                                                                             std::string_view label) override;
  script::ClipId duplicate(script::ClipId clip, std::string_view name, int depth) override;
  void remove(script::ClipId clip) override;
  script::ClipId attachMovie(script::ClipId clip, std::string_view linkage, std::string_view name, int depth) override;
  script::ClipId createEmptyMovieClip(script::ClipId clip, std::string_view name, int depth) override;
  void attachBitmap(script::ClipId clip, std::shared_ptr<render::PixelStore> pixels, int depth, bool smoothing) override;
  std::shared_ptr<render::PixelStore> loadBitmap(std::string_view linkage) override;
  void drawIntoBitmap(render::PixelStore& into, script::ClipId clip, const render::PixelStore* bitmap,
                      const script::BitmapDraw& how) override;
  int depth(script::ClipId clip) override;
  void swapDepths(script::ClipId clip, int depth) override;
  void swapWith(script::ClipId a, script::ClipId b) override;
  bool hitTestPoint(script::ClipId clip, double x, double y, bool shape) override;
  bool hitTestClip(script::ClipId a, script::ClipId b) override;
  double bytesLoaded(script::ClipId clip) override;
  double bytesTotal(script::ClipId clip) override;
  void draw(script::ClipId clip, const script::DrawCommand& command) override;
  void setMask(script::ClipId clip, script::ClipId mask) override;
  void startDrag(script::ClipId clip, const script::DragOptions& options) override;
  void stopDrag() override { dragged_ = 0; }
  script::ClipId dropTarget(script::ClipId clip) override;
  script::ClipId focus() override { return find(focus_) ? focus_ : script::kNoClip; }
  void setFocus(script::ClipId clip) override { focus_ = clip; }
  // Where the mouse is, in stage twips; a dragged clip follows it.
  void mouseAt(Point stageTwips);
  bool bounds(script::ClipId clip, script::ClipId space, double* box) override;
  bool localToGlobal(script::ClipId clip, double& x, double& y) override;
  bool globalToLocal(script::ClipId clip, double& x, double& y) override;
  script::ClipId instanceAtDepth(script::ClipId clip, int depth) override;
  int nextHighestDepth(script::ClipId clip) override;
  script::ColorTransformValues colorTransform(script::ClipId clip) override;
  void setColorTransform(script::ClipId clip, const script::ColorTransformValues& values) override;
  std::vector<swf::Filter> filters(script::ClipId clip) override;
  std::uint8_t blendMode(script::ClipId clip) override;
  void setBlendMode(script::ClipId clip, std::uint8_t mode) override;
  void setFilters(script::ClipId clip, std::vector<swf::Filter> list) override;
  script::ClipKind kind(script::ClipId clip) override;
  script::ClipId createTextField(script::ClipId clip, std::string_view name, int depth, double x, double y,
                                 double width, double height) override;
  bool getTextFieldProperty(script::ClipId clip, std::string_view name, script::Value& out) override;
  void variableChanged(script::ClipId clip, std::string_view name) override;
  bool setTextFieldProperty(script::ClipId clip, std::string_view name, const script::Value& value) override;
  bool textFormat(script::ClipId clip, std::int32_t begin, std::int32_t end, script::TextFormatValues& out) override;
  void setTextFormat(script::ClipId clip, std::int32_t begin, std::int32_t end,
                     const script::TextFormatValues& values) override;
  bool newTextFormat(script::ClipId clip, script::TextFormatValues& out) override;
  void setNewTextFormat(script::ClipId clip, const script::TextFormatValues& values) override;
  void replaceText(script::ClipId clip, std::int32_t begin, std::int32_t end, std::string_view text) override;
  bool textExtent(const script::TextFormatValues& values, std::string_view text, double wrapWidth,
                  script::TextExtent& out) override;

  // ScriptHost
  void trace(std::string_view line) override;
  void getUrl(const script::UrlRequest& request) override;
  double epochMs() override;
  int timezoneOffsetMinutes() override;
  double stageWidth() override;
  double stageHeight() override;
  std::string legacyTextToUtf8(std::string_view bytes) override;
  bool readUrl(std::string_view url, std::vector<std::uint8_t>& out) override;
  std::uint32_t frameTick() override { return tick_; }
  // The Sound class and stopAllSounds, over the movie's sounds (script_sounds.cpp).
  void stopSounds() override;
  void startSound(script::ClipId owner, std::string_view linkage, double offsetSeconds, int loops) override;
  void stopSound(script::ClipId owner, std::string_view linkage) override;
  script::SoundLevels soundLevels(script::ClipId owner) override;
  void setSoundLevels(script::ClipId owner, const script::SoundLevels& levels) override;
  MovieSounds* sounds() const { return context_.sounds; }

 private:
  struct Pending {
    ClipId clip = 0;
    std::span<const std::uint8_t> actions;  // run on the clip, or
    const char* method = nullptr;           // this handler of the clip called
    bool forLeaving = false;                // runs even though the clip is being removed
    bool construct = false;                 // the clip's construct events and its class's constructor
  };

  // First in, first out, keeping its storage between frames.
  class Queue {
   public:
    void push_back(const Pending& p) { items_.push_back(p); }
    bool empty() const { return head_ == items_.size(); }
    Pending take() { return items_[head_++]; }
    void clear() {
      items_.clear();
      head_ = 0;
    }
    auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    auto end() const { return items_.end(); }

   private:
    std::vector<Pending> items_;
    std::size_t head_ = 0;
  };

  BitmapCache* bitmaps_ = nullptr;
  BitmapPainter painter_;
  Clip* find(script::ClipId id) const;
  EditText* field(script::ClipId id) const;  // null unless a text field
  bool fieldFlag(const script::Value& value);
  // Fields bound to variables (script_field_variables.cpp).
  bool fieldVariable(script::ClipId id, script::Object*& object, std::string& name);
  void bindField(script::ClipId id, bool fromMovie);
  void showFieldVariable(script::ClipId id);
  void storeFieldVariable(script::ClipId id);
  std::vector<script::ClipId> boundFields_;
  // _focusrect: the movie's (a level's) is a number and only a number changes
  // it; a clip's own (from version 6) is null until set, then a boolean.
  script::Value focusRect(Clip& clip);
  void setFocusRect(Clip& clip, const script::Value& value);
  bool focusRect_ = true;
  std::unordered_map<script::ClipId, bool> clipFocusRects_;
  script::ClipId focus_ = script::kNoClip;
  bool storingVariable_ = false;
  // A field's _width and _height are its box's, not a scale.
  static void resizeField(EditText& field, bool width, double pixels);
  void queueEvent(Clip& clip, std::uint32_t event, const char* method);
  bool classHandles(const char* method);
  void queueEventOn(Queue& queue, Clip& clip, std::uint32_t event, const char* method,
                    bool forLeaving = false);
  // A new clip's initialize, construct and load events.
  void announce(Clip& clip);
  // Construct events, made an instance of its symbol's registered class
  // first, which constructs it after (script_classes.cpp).
  void construct(Clip& clip);
  script::Object* registeredClass(Clip& clip);
  void runQueue();
  void run(const Pending& p);
  void noteAbort(script::Status status);
  void clipEvent(Clip& clip, std::uint32_t event);
  void buttonKeys(Clip& clip, std::uint8_t code);
  Clip* makeClip(Clip& parent, int depth, std::string_view name, const swf::Timeline* timeline,
                 std::uint16_t character);

  const swf::Movie& movie_;
  ClipContext& context_;
  Host* host_;
  const std::uint32_t& tick_;
  std::unique_ptr<script::Vm> vm_;
  Clip* root_ = nullptr;
  std::unordered_map<ClipId, Clip*> clips_;
  mutable std::pair<ClipId, Clip*> lastFound_{};  // find()'s last answer; id 0 is no clip
  std::unordered_map<ClipId, script::SoundLevels> soundLevels_;  // kNoClip: the movie's
  // Init actions and initialize events go before the frame's actions.
  Queue init_, queue_;
  std::unordered_set<std::uint16_t> initDone_;
  // An export is known once the root has reached the frame its tag is in.
  bool exportKnown(std::size_t index);
  std::uint32_t rootFramesReached_ = 0;
  double timeMs_ = 0;
  bool quit_ = false;
  bool scriptsStopped_ = false;
  int runDepth_ = 0;
  void queueUnload(Clip& clip);
  // Removed, or inside a removed clip, waiting for its unload events.
  bool leaving(Clip& clip);
  void purgeRemoved();
  std::vector<std::pair<ClipId, std::int32_t>> parked_;  // parent, depth of removed clips
  // unloadMovie (a load of no file) into a clip, and the tick it was asked in.
  std::vector<std::pair<ClipId, std::uint32_t>> unloads_;
  void runUnloads(std::uint32_t tick);
  // Text loads (script_loads.cpp): asked in one frame, done as the next begins.
  void requestVariables(const script::UrlRequest& request);
  void deliverTextLoads();
  // Loads into clips: asked in one frame, done as the next one ends.
  void requestClipLoad(const script::UrlRequest& request);
  void runClipLoads(std::uint32_t tick);
  void completeClipLoad(const script::ClipLoads::Pending& load);
  // The clip replaced by an empty one of the same name, place and looks.
  Clip* replaceWithEmpty(Clip& clip);
  std::unordered_map<ClipId, double> loadedBytes_;  // clips a file was loaded into
  void tellLoader(const script::Value& loader, const char* event, std::initializer_list<script::Value> args);
  void followMouse();
  Point mouse_;
  ClipId dragged_ = 0;
  script::DragOptions drag_;
  Point dragOffset_;  // from the mouse to the clip's origin, in its parent's twips
  // Per clip dragged lately: the clip it was last over (kept after the drop).
  std::vector<std::pair<ClipId, ClipId>> dropTargets_;
  static constexpr std::size_t kDropTargetsKept = 64;
  std::vector<ClipId> order_;  // kept between frames: no allocation per frame
  std::unordered_set<int> keysDown_;
  int lastKey_ = 0, lastAscii_ = 0;
};

}  // namespace engine
