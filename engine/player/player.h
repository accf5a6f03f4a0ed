#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/geom/geometry.h"
#include "engine/player/bitmap_cache.h"
#include "engine/player/clip.h"
#include "engine/player/device_fonts.h"
#include "engine/player/draw_list.h"
#include "engine/player/focus_frame.h"
#include "engine/player/host.h"
#include "engine/player/movie_sounds.h"
#include "engine/player/image_decoder.h"
#include "engine/player/pointer.h"
#include "engine/player/script_stage.h"
#include "engine/player/shape_drawer.h"
#include "engine/player/text_drawer.h"
#include "engine/player/view.h"
#include "engine/render/filters.h"
#include "engine/render/rasterizer.h"
#include "engine/render/surface.h"
#include "engine/swf/movie.h"

namespace engine {

enum class Quality : std::uint8_t {
  Low,      // no anti-aliasing
  High,
  AutoLow,  // starts low, goes high while frames render well within their time
};

struct LoadResult {
  swf::LoadStatus status = swf::LoadStatus::NotAMovie;
  std::string message;  // empty when the movie loaded completely
  bool ok() const { return status == swf::LoadStatus::Ok || status == swf::LoadStatus::Truncated; }
};

// A running movie: its timelines, the view it is shown in, and drawing.
// Frames are 0-based. Nothing is drawn until render() is called, and then
// only the area that changed since the last render().
class Player {
 public:
  explicit Player(Host* host = nullptr) : host_(host), deviceFonts_(host) {}
  ~Player();

  // Decodes the JPEG, PNG and GIF data of bitmaps; without one only
  // lossless bitmaps are drawn. Not owned; kept across loads.
  void setImageDecoder(ImageDecoder* decoder) { bitmaps_.setDecoder(decoder); }

  LoadResult load(std::span<const std::uint8_t> bytes);
  void unload();
  bool loaded() const { return movie_ != nullptr; }
  const swf::Movie* movie() const { return movie_.get(); }

  std::uint32_t frameCount() const;
  float frameRate() const;
  int stageWidth() const;  // pixels
  int stageHeight() const;
  Rgba backgroundColor() const;
  // Replaces the movie's own background (as the old control's property did);
  // kept across loads.
  void setBackgroundColor(Rgba c);

  void play();
  void stop();
  void back();     // one frame back, and stop
  void forward();  // one frame forward, and stop
  void rewind();   // to the first frame, and stop
  void gotoFrame(std::uint32_t frame);  // keeps playing or not as it was
  std::uint32_t currentFrame() const;
  bool playing() const;
  void setPlaying(bool p) { p ? play() : stop(); }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }

  void setQuality(Quality q);
  Quality quality() const { return quality_; }
  void zoom(int percent);
  void setViewSize(int width, int height);

  // One frame tick: the movie's next frame if it plays, and every sprite's.
  void advance();
  bool needsRender() const { return !dirty_.empty(); }
  IntRect dirtyRect() const { return dirty_; }
  // Marks the whole view for drawing, for a surface that lost its pixels.
  void invalidate() { dirty_ = {0, 0, view_.width(), view_.height()}; }
  // Draws the changed area into the surface, which holds what the last
  // render() drew (the view's size; another size becomes the view size),
  // and forgets it.
  void render(render::Surface& target);

  // Sound, which the host pulls as it plays it: 44.1 kHz stereo 16-bit,
  // `frames` left/right pairs. Silence when no movie is loaded.
  bool hasSound() const;
  void mixAudio(std::int16_t* out, std::size_t frames);
  // With stream sound on the main timeline: the frames to advance now to be
  // in step with the sound as heard (`lag` frames behind what was mixed);
  // the timeline drops frames rather than fall behind it and waits rather
  // than run ahead. -1 when no stream plays: the host paces by its clock.
  int streamFramesDue(std::uint64_t lag = 0) const;
  // For buttons and scripts: start and stop sounds, volume and pan.
  MovieSounds* sounds() { return sounds_.get(); }

  // Input from the host: positions in view pixels, key codes as Windows'
  // virtual keys, `ascii` the character typed (0 none).
  void mouseMove(float x, float y);
  void mouseDown();
  void mouseUp();
  void mouseLeave();
  void mouseCancel();  // the press went to someone else before its release
  void keyDown(int keyCode, int ascii);
  void keyUp(int keyCode);
  // The mouse is over a button or a clip that handles it: show a hand.
  bool handCursor() const { return pointer_.overTarget(); }

  // Caps on the scripts of the next movie loaded (tools and fuzzing lower them).
  void setScriptLimits(const script::Limits& limits) { scriptLimits_ = limits; }

  // A script asked for fscommand("quit").
  bool quitRequested() const { return script_ && script_->quitRequested(); }

  // The movie's own timeline, null when none is loaded: for tests and tools.
  Clip* root() { return root_.get(); }

  // What the current frame draws, in order: for benchmarks and tools.
  const std::vector<DrawItem>& drawList() const { return items_; }

 private:
  void viewChanged();
  void frameChanged();
  void updateFocusFrame();
  void renderItems(render::Surface& target, const IntRect& area);
  void paintIntoBitmap(render::PixelStore& into, const Clip* clip, const render::PixelStore* bitmap,
                       const ScriptStage::BitmapPaint& how);
  std::uint8_t* maskLevel(int level, std::size_t size);
  render::Surface& groupLayer(int level, const render::Surface& target);
  void filterLayer(render::Surface& layer, const IntRect& drawn, const IntRect& into, const DrawItem& item);

  Host* host_;
  std::unique_ptr<const swf::Movie> movie_;
  std::unique_ptr<MovieSounds> sounds_;
  ClipContext context_;
  script::Limits scriptLimits_;
  DisplayObject rootHolder_;
  std::unique_ptr<ScriptStage> script_;
  std::unique_ptr<Clip> root_;
  Pointer pointer_;
  std::uint32_t tick_ = 1;
  bool loop_ = true;
  bool hasBackground_ = false;
  Rgba background_{255, 255, 255, 255};
  Quality quality_ = Quality::High;
  bool autoHigh_ = false;  // AutoLow's current choice
  double averageMs_ = 0;
  View view_;
  std::vector<DrawItem> items_, previousItems_;
  IntRect dirty_;
  FocusFrame focusFrame_;
  render::Rasterizer rasterizer_;
  BitmapCache bitmaps_;
  ShapeDrawer drawer_{rasterizer_, &bitmaps_};
  DeviceFonts deviceFonts_;
  TextDrawer textDrawer_{rasterizer_};
  std::vector<std::vector<std::uint8_t>> masks_;
  struct Group {
    std::vector<std::uint32_t> pixels;
    render::Surface surface;
  };
  std::vector<Group> groups_;  // layers of blended groups, one per nesting level
  static constexpr int kMaxGroups = 8;  // beyond what the draw list nests
  std::vector<std::uint32_t> filterPixels_;  // a filtered group's pixels while its filters run
  render::FilterScratch filterScratch_;
};

}  // namespace engine
