/*
 * Stands in for the player, so scripts can run without a display or sound device. Clips live in
 * one map keyed by id, and they refer to their parent and children by id as well. Calls that would
 * reach the outside world end up in public containers such as traces, urls and log, which a test
 * reads after a run. Clock readings come from plain fields, so time moves only when a test assigns
 * them.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/script/host.h"

namespace engine::script::test {

// A display list in memory, recording what scripts ask of it.
class FakeHost : public ScriptHost {
 public:
  struct Clip {
    std::string name;
    ClipId parent = kNoClip;
    std::vector<ClipId> children;
    double props[static_cast<int>(ClipProperty::Count)] = {};
    // A new clip stands on frame 1 of 1, since frames count from 1 and not 0.
    int frame = 1, totalFrames = 1;
    bool playing = true;
    bool alive = true;
    int depth = 0;
  };

  FakeHost();
  // The root holds the fixed id 1, which is why next_ starts at 2.
  ClipId root() const { return 1; }
  ClipId addClip(ClipId parent, const std::string& name, int totalFrames = 1);
  // An unknown id throws std::out_of_range here instead of adding an empty clip. The reference
  // stays valid while other clips are added, because map nodes don't move.
  Clip& clip(ClipId id) { return clips_.at(id); }

  std::vector<std::string> traces;
  std::vector<UrlRequest> urls;
  std::vector<std::string> log;  // timeline and display calls, "stop /a"
  std::map<std::string, int> labels;
  double epoch = 1035840244000.123;
  double movieTime = 0;

  // Only level 0 is present; any other number gives kNoClip.
  ClipId level(int number) override { return number == 0 ? root() : kNoClip; }
  ClipId parent(ClipId clip) override;
  ClipId child(ClipId clip, std::string_view name, bool caseSensitive) override;
  std::vector<std::string> childNames(ClipId clip) override;
  bool exists(ClipId clip) override;
  Value getProperty(ClipId clip, ClipProperty property) override;
  void setProperty(ClipId clip, ClipProperty property, const Value& value) override;
  void play(ClipId clip) override;
  void stop(ClipId clip) override;
  void nextFrame(ClipId clip) override;
  void prevFrame(ClipId clip) override;
  void gotoFrame(ClipId clip, int frame, bool play) override;
  bool gotoLabel(ClipId clip, std::string_view label, bool play) override;
  int framesLoaded(ClipId clip) override;
  ClipId duplicate(ClipId clip, std::string_view name, int depth) override;
  void remove(ClipId clip) override;
  ClipId createEmptyMovieClip(ClipId parent, std::string_view name, int depth) override;
  int depth(ClipId clip) override { return clips_.at(clip).depth; }
  void startDrag(ClipId clip, const DragOptions& drag) override;
  void stopDrag() override { log.push_back("stopDrag"); }
  void draw(ClipId clip, const DrawCommand& command) override;
  // Asking about a clip with no entry adds a default one to colors, so a read also changes the
  // map.
  ColorTransformValues colorTransform(ClipId clip) override { return colors[clip]; }
  void setColorTransform(ClipId clip, const ColorTransformValues& t) override { colors[clip] = t; }
  std::map<ClipId, ColorTransformValues> colors;
  void startSound(ClipId owner, std::string_view linkage, double offset, int loops) override {
    // The offset is logged in whole milliseconds, cut and not rounded: owner 1, linkage "ding",
    // offset 1.5 and 2 loops give "startSound 1 ding 1500ms x2".
    log.push_back("startSound " + std::to_string(owner) + " " + std::string(linkage) + " " +
                  std::to_string(static_cast<int>(offset * 1000)) + "ms x" + std::to_string(loops));
  }
  void stopSound(ClipId owner, std::string_view linkage) override {
    log.push_back("stopSound " + std::to_string(owner) + " " + std::string(linkage));
  }
  SoundLevels soundLevels(ClipId owner) override { return levels[owner]; }
  void setSoundLevels(ClipId owner, const SoundLevels& l) override {
    levels[owner] = l;
    // The log line has just volume, ll and rr, cut to integers. The complete value is in levels.
    log.push_back("soundLevels " + std::to_string(owner) + " " + std::to_string(static_cast<int>(l.volume)) + " " +
                  std::to_string(static_cast<int>(l.ll)) + " " + std::to_string(static_cast<int>(l.rr)));
  }
  std::map<ClipId, SoundLevels> levels;

  void trace(std::string_view line) override { traces.emplace_back(line); }
  void getUrl(const UrlRequest& request) override { urls.push_back(request); }
  double epochMs() override { return epoch; }
  double movieTimeMs() override { return movieTime; }

 private:
  std::string path(ClipId clip);
  std::map<ClipId, Clip> clips_;
  ClipId next_ = 2;
};

}  // namespace engine::script::test
