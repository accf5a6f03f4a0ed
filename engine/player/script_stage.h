#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
  ScriptStage(const swf::Movie& movie, ClipContext& context, Host* host, const std::uint32_t& tick);
  ~ScriptStage() override;

  void setRoot(Clip* root) { root_ = root; }
  // One frame step of the whole movie: enterFrame events, the timelines'
  // step (done by `stepTimelines`), then everything queued.
  template <typename Step>
  void frame(Step&& stepTimelines) {
    beginStep();
    stepTimelines();
    endStep();
  }
  // Runs what loading the first frame queued.
  void afterLoad() { runQueue(); }
  // Runs what a jump from the host (go to frame) queued.
  void afterJump() { runQueue(); }
  double movieTimeMs() override { return timeMs_; }
  bool quitRequested() const { return quit_; }

  // TimelineListener
  void clipCreated(Clip& clip) override;
  void clipRemoved(Clip& clip) override;
  void placed(Clip& parent, DisplayObject& object) override;
  void frameActions(Clip& clip, std::span<const std::uint8_t> actions) override;
  void initActions(std::uint16_t sprite, std::span<const std::uint8_t> actions) override;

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
  int depth(script::ClipId clip) override;
  void swapDepths(script::ClipId clip, int depth) override;
  void swapWith(script::ClipId a, script::ClipId b) override;
  bool hitTestPoint(script::ClipId clip, double x, double y, bool shape) override;
  bool hitTestClip(script::ClipId a, script::ClipId b) override;
  double bytesLoaded(script::ClipId clip) override;
  double bytesTotal(script::ClipId clip) override;
  script::ColorTransformValues colorTransform(script::ClipId clip) override;
  void setColorTransform(script::ClipId clip, const script::ColorTransformValues& values) override;
  script::ClipKind kind(script::ClipId clip) override;
  script::ClipId createTextField(script::ClipId clip, std::string_view name, int depth, double x, double y,
                                 double width, double height) override;
  bool getTextFieldProperty(script::ClipId clip, std::string_view name, script::Value& out) override;
  bool setTextFieldProperty(script::ClipId clip, std::string_view name, const script::Value& value) override;

  // ScriptHost
  void trace(std::string_view line) override;
  void getUrl(const script::UrlRequest& request) override;
  double epochMs() override;
  int timezoneOffsetMinutes() override;
  double stageWidth() override;
  double stageHeight() override;
  std::string legacyTextToUtf8(std::string_view bytes) override;

 private:
  struct Pending {
    ClipId clip = 0;
    std::span<const std::uint8_t> actions;  // run on the clip, or
    const char* method = nullptr;           // this handler of the clip called
  };

  Clip* find(script::ClipId id) const;
  EditText* field(script::ClipId id) const;  // null unless a text field
  void queueEvent(Clip& clip, std::uint32_t event, const char* method);
  void beginStep();
  void endStep();
  void runQueue();
  void run(const Pending& p);
  void enterFrame(Clip& clip);
  Matrix worldMatrix(Clip& clip);
  Clip* makeClip(Clip& parent, int depth, std::string_view name, const swf::Timeline* timeline,
                 std::uint16_t character);

  const swf::Movie& movie_;
  ClipContext& context_;
  Host* host_;
  const std::uint32_t& tick_;
  std::unique_ptr<script::Vm> vm_;
  Clip* root_ = nullptr;
  std::unordered_map<ClipId, Clip*> clips_;
  std::deque<Pending> init_, queue_;
  std::unordered_set<std::uint16_t> initDone_;
  double timeMs_ = 0;
  bool quit_ = false;
  int runDepth_ = 0;
};

}  // namespace engine
